/*
 * Edits one report project in a dialog and writes it to its file. The designer holds its own copy
 * in m_projekt, which the page surface works on through a pointer, and undo keeps whole earlier
 * copies. A change runs in a fixed order: vorAenderung stores the state, the project is altered,
 * the surface is rebuilt or repainted, and nachAenderung renews the title. The selection on the
 * surface decides what the text box edits. Closing asks schliessenErlaubt unless m_schliessen is
 * already set, and speichern writes the file.
 */
#include "ReportDesigner.h"

#include "DesignerFlaeche.h"
#include "EtikettenDialog.h"
#include "Feldliste.h"
#include "Meldungen.h"
#include "ObjektDialog.h"
#include "PrintDocument.h"
#include "ReportCodes.h"
#include "Seitenaufbau.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace Report {

namespace {

// The static is built on first use, and the reference lets setTestlauf replace it. While it is
// empty, ausfuehren takes its other paths.
ReportDesigner::Testlauf& testlauf()
{
    static ReportDesigner::Testlauf lauf;
    return lauf;
}

// Number of undo steps kept. Each one is a full copy of the project, so this also bounds the
// memory they take.
constexpr int kRueckgaengigTiefe = 50;

} // namespace

void ReportDesigner::setTestlauf(Testlauf lauf) { testlauf() = std::move(lauf); }

// Runs in one of three ways. A test hook comes first; without one, an active answer script is
// asked, and true saves the project without showing a window; otherwise the dialog runs modally.
// Nothing is returned, as saving happens inside the designer.
void ReportDesigner::ausfuehren(const QString& titel, const QString& pfad, const Reportprojekt& projekt, bool neu,
                                const QList<Designerfeld>& felder, QWidget* eltern)
{
    if (!testlauf() && Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte({QStringLiteral("Report-Designer"), pfad, titel, 0}, false);
        if (a.toBool()) {
            ReportDesigner d(titel, pfad, projekt, neu, felder, eltern);
            d.speichern();
        }
        return;
    }
    ReportDesigner d(titel, pfad, projekt, neu, felder, eltern);
    if (testlauf()) {
        d.show();
        testlauf()(d);
        // A run that left the designer open leaves it without saving.
        d.m_schliessen = true;
        d.hide();
        return;
    }
    d.exec();
}

ReportDesigner::ReportDesigner(const QString& titel, const QString& pfad, const Reportprojekt& projekt, bool neu,
                               const QList<Designerfeld>& felder, QWidget* eltern)
    : QDialog(eltern), m_titel(titel), m_pfad(pfad), m_projekt(projekt), m_felder(felder)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The text of the last saved state, for geaendert. It is empty for a new report, which
    // therefore counts as changed until its first save.
    m_gespeichert = neu ? QString() : m_projekt.alsText();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* leiste = new QMenuBar(this);
    layout->setMenuBar(leiste);
    auto* werkzeuge = new QToolBar(this);
    werkzeuge->setObjectName(QStringLiteral("Werkzeugleiste"));
    layout->addWidget(werkzeuge);

    auto* oben = new QHBoxLayout;
    oben->addWidget(new QLabel(QStringLiteral("Beschreibung:"), this));
    m_beschreibung = new QLineEdit(m_projekt.beschreibung, this);
    m_beschreibung->setObjectName(QStringLiteral("Beschreibung"));
    m_beschreibung->setMaxLength(1023);
    m_beschreibung->setToolTip(QStringLiteral("Der Text, unter dem die Reportauswahl diesen Report anzeigt"));
    // editingFinished comes on Enter or when the field loses focus, so a whole edit is one undo
    // step rather than one for each key.
    connect(m_beschreibung, &QLineEdit::editingFinished, this, [this] { setBeschreibung(m_beschreibung->text()); });
    oben->addWidget(m_beschreibung, 1);
    layout->addLayout(oben);

    auto* teiler = new QSplitter(Qt::Horizontal, this);
    auto* links = new QWidget(teiler);
    auto* linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    m_feldliste = new Feldliste(links);
    m_feldliste->setObjectName(QStringLiteral("Feldliste"));
    m_feldliste->setFelder(m_felder, titel);
    connect(m_feldliste, &Feldliste::einfuegenGewaehlt, this, &ReportDesigner::feldEinfuegen);
    linksLayout->addWidget(new QLabel(QStringLiteral("Felder und Variablen:"), links));
    linksLayout->addWidget(m_feldliste, 3);
    linksLayout->addWidget(new QLabel(QStringLiteral("Text des markierten Objekts:"), links));
    m_inhalt = new QPlainTextEdit(links);
    m_inhalt->setObjectName(QStringLiteral("Objekttext"));
    m_inhalt->setToolTip(QStringLiteral("Der Text des markierten Textobjekts; ein Doppelklick auf ein Feld fügt es hier ein"));
    m_inhalt->setEnabled(false);
    connect(m_inhalt, &QPlainTextEdit::textChanged, this, &ReportDesigner::inhaltGeaendert);
    linksLayout->addWidget(m_inhalt, 1);

    m_rollbereich = new QScrollArea(teiler);
    m_rollbereich->setBackgroundRole(QPalette::Dark);
    m_rollbereich->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    m_flaeche = new DesignerFlaeche;
    m_flaeche->setProjektordner(QFileInfo(pfad).absolutePath());
    // The surface gets the address of m_projekt, so later code puts new contents into that member
    // and calls neuAufbauen instead of passing another project.
    m_flaeche->setProjekt(&m_projekt);
    m_rollbereich->setWidget(m_flaeche);
    // This signal has to arrive before the surface alters the project, as the undo step is a copy
    // of the state at that moment.
    connect(m_flaeche, &DesignerFlaeche::vorAenderung, this, &ReportDesigner::vorAenderung);
    connect(m_flaeche, &DesignerFlaeche::geaendert, this, &ReportDesigner::nachAenderung);
    connect(m_flaeche, &DesignerFlaeche::auswahlGeaendert, this, &ReportDesigner::auswahlGeaendert);
    connect(m_flaeche, &DesignerFlaeche::eigenschaftenGewuenscht, this, &ReportDesigner::eigenschaften);
    teiler->addWidget(links);
    teiler->addWidget(m_rollbereich);
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({300, 900});
    layout->addWidget(teiler, 1);

    // The menus come before the toolbar, which looks up their actions by name, and after the
    // surface, whose grid setting they read.
    menuesAnlegen(leiste);
    for (const char* name : {"Speichern", "Rückgängig", "Löschen", "Eigenschaften"})
        werkzeuge->addAction(aktion(QString::fromUtf8(name)));
    werkzeuge->addSeparator();
    // The table action is hidden unless the report is a list, and is then left out here too.
    for (const char* name : {"Text", "Linie", "Rechteck", "Bild", "Tabelle"})
        if (QAction* a = aktion(QString::fromUtf8(name)); a && a->isVisible())
            werkzeuge->addAction(a);
    werkzeuge->addSeparator();
    werkzeuge->addAction(aktion(QStringLiteral("Vorschau")));
    werkzeuge->addSeparator();
    werkzeuge->addWidget(new QLabel(QStringLiteral(" Zoom: "), werkzeuge));
    m_zoom = new QComboBox(werkzeuge);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    m_zoom->setToolTip(QStringLiteral("Vergrößerung der Seite"));
    for (int prozent : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1 %").arg(prozent), prozent / 100.0);
    // Entry 2 is 100 %. Set before the connect, it does not call setZoom; later changes pass the
    // factor stored with the entry, such as 1.5 for 150 %.
    m_zoom->setCurrentIndex(2);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) { m_flaeche->setZoom(m_zoom->itemData(i).toDouble()); });
    werkzeuge->addWidget(m_zoom);
    werkzeuge->addWidget(new QLabel(QStringLiteral("  Bereich: "), werkzeuge));
    m_bereich = new QComboBox(werkzeuge);
    m_bereich->setObjectName(QStringLiteral("Bereich"));
    m_bereich->setToolTip(QStringLiteral("Objekte für alle Seiten, nur die erste oder nur die letzte Seite bearbeiten"));
    m_bereich->addItems({QStringLiteral("Alle Seiten"), QStringLiteral("Erste Seite"), QStringLiteral("Letzte Seite")});
    m_bereich->setEnabled(m_projekt.art == kArtListe);
    // The index is cast to Bereich, so the entries must keep the order of that enumeration.
    connect(m_bereich, &QComboBox::currentIndexChanged, this, [this](int i) { m_flaeche->setBereich(Bereich(i)); });
    werkzeuge->addWidget(m_bereich);

    titelSetzen();
    resize(1250, 900);
}

ReportDesigner::~ReportDesigner() = default;

// Searches below the dialog for the object name given in menuesAnlegen, not the visible text with
// its & mark. An unknown name gives null, and the constructor passes several results on unchecked,
// so the names in both places must agree.
QAction* ReportDesigner::aktion(const QString& name) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void ReportDesigner::menuesAnlegen(QMenuBar* leiste)
{
    // Makes one menu entry and returns it, so the caller can add an icon or hide it. name becomes
    // the key for aktion(). Adding the action to the dialog as well ties its shortcut to the
    // window.
    auto neu = [this](QMenu* menue, const QString& name, const QString& text, const QString& tipp, const QKeySequence& taste,
                      auto wirkung) {
        QAction* a = menue->addAction(text);
        a->setObjectName(name);
        a->setToolTip(tipp);
        a->setStatusTip(tipp);
        if (!taste.isEmpty())
            a->setShortcut(taste);
        connect(a, &QAction::triggered, this, wirkung);
        addAction(a);
        return a;
    };
    const bool liste = m_projekt.art == kArtListe;
    QMenu* datei = leiste->addMenu(QStringLiteral("&Datei"));
    neu(datei, QStringLiteral("Speichern"), QStringLiteral("&Speichern"), QStringLiteral("Den Report speichern"),
        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { speichern(); })
        ->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    neu(datei, QStringLiteral("Vorschau"), QStringLiteral("&Vorschau"), QStringLiteral("Den Report mit den Beispielwerten ansehen"),
        QKeySequence(Qt::Key_F5), [this] { vorschau(); });
    datei->addSeparator();
    neu(datei, QStringLiteral("Seite einrichten"), liste || m_projekt.art == kArtEtikett ? QStringLiteral("Seite &einrichten ...")
                                                                                        : QStringLiteral("Kartenseite &einrichten ..."),
        QStringLiteral("Papier, Ausrichtung und Ränder der Seite"), QKeySequence(), [this] { seiteEinrichten(); });
    QAction* etiketten = neu(datei, QStringLiteral("Etiketten"), QStringLiteral("E&tiketten einrichten ..."),
                             QStringLiteral("Größe, Anzahl, Abstände und Versatz der Etiketten einer Seite"), QKeySequence(),
                             [this] { etikettenEinrichten(); });
    // Hidden rather than left out, so aktion() finds it for other kinds of report too.
    etiketten->setVisible(m_projekt.art == kArtEtikett);
    datei->addSeparator();
    neu(datei, QStringLiteral("Schließen"), QStringLiteral("S&chließen"), QStringLiteral("Den Designer schließen"), QKeySequence(),
        [this] { close(); });

    QMenu* bearbeiten = leiste->addMenu(QStringLiteral("&Bearbeiten"));
    neu(bearbeiten, QStringLiteral("Rückgängig"), QStringLiteral("&Rückgängig"), QStringLiteral("Die letzte Änderung zurücknehmen"),
        QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { rueckgaengig(); })
        ->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    neu(bearbeiten, QStringLiteral("Löschen"), QStringLiteral("&Löschen"), QStringLiteral("Die markierten Objekte löschen"),
        QKeySequence(Qt::Key_Delete), [this] { loeschen(); })
        ->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    neu(bearbeiten, QStringLiteral("Alles markieren"), QStringLiteral("&Alles markieren"), QStringLiteral("Alle Objekte markieren"),
        QKeySequence(Qt::CTRL | Qt::Key_A), [this] { m_flaeche->alleAuswaehlen(); });
    neu(bearbeiten, QStringLiteral("Eigenschaften"), QStringLiteral("&Eigenschaften ..."),
        QStringLiteral("Die Eigenschaften des markierten Objekts bearbeiten"), QKeySequence(Qt::ALT | Qt::Key_Return), [this] {
            // With several objects marked, the first one in the selection list is edited.
            if (!m_flaeche->auswahl().isEmpty())
                eigenschaften(m_flaeche->auswahl().first());
        });

    QMenu* einfuegen = leiste->addMenu(QStringLiteral("&Einfügen"));
    struct Art {
        const char* name;
        const char* text;
        const char* tipp;
        Objektart art;
    };
    static const Art arten[] = {
        {"Text", "&Text", "Ein Textobjekt einfügen; Felder stehen darin als {Name}", Objektart::Text},
        {"Linie", "&Linie", "Eine Linie einfügen", Objektart::Linie},
        {"Rechteck", "&Rechteck", "Ein Rechteck einfügen", Objektart::Rechteck},
        {"Bild", "&Bild", "Ein Bild aus einer Datei oder einem Feld einfügen", Objektart::Bild},
        {"Tabelle", "T&abelle", "Die Tabelle der Liste einfügen (eine je Report)", Objektart::Tabelle}};
    for (const Art& a : arten) {
        QAction* act = neu(einfuegen, QString::fromUtf8(a.name), QString::fromUtf8(a.text), QString::fromUtf8(a.tipp),
                           QKeySequence(), [this, art = a.art] { objektEinfuegen(art); });
        // objektEinfuegen checks the kind of report again, since it can also be called without
        // this entry.
        if (a.art == Objektart::Tabelle)
            act->setVisible(liste);
    }

    QMenu* ansicht = leiste->addMenu(QStringLiteral("&Ansicht"));
    // triggered passes the new check state as an. setChecked below does not emit it, so showing
    // the current setting does not call setFangen.
    QAction* fangen = neu(ansicht, QStringLiteral("Raster"), QStringLiteral("Am &Raster ausrichten"),
                          QStringLiteral("Objekte beim Verschieben auf ein Raster von 1 mm setzen"), QKeySequence(),
                          [this](bool an) { m_flaeche->setFangen(an); });
    fangen->setCheckable(true);
    fangen->setChecked(m_flaeche->fangen());
    // Moves the zoom box by one entry, and its change signal sets the scale. The index stays
    // within the list: at 200 %, entry 4, min(4, 5) gives 4 again.
    neu(ansicht, QStringLiteral("Vergrößern"), QStringLiteral("Ver&größern"), QStringLiteral("Die Seite größer zeigen"),
        QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { m_zoom->setCurrentIndex(std::min(m_zoom->count() - 1, m_zoom->currentIndex() + 1)); });
    neu(ansicht, QStringLiteral("Verkleinern"), QStringLiteral("Ver&kleinern"), QStringLiteral("Die Seite kleiner zeigen"),
        QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { m_zoom->setCurrentIndex(std::max(0, m_zoom->currentIndex() - 1)); });
}

// One arg call puts in all three values, so a % with a digit in the title or file name is not
// taken for a placeholder.
void ReportDesigner::titelSetzen()
{
    setWindowTitle(QStringLiteral("%1 - Report-Designer [%2]%3")
                       .arg(m_titel, QFileInfo(m_pfad).fileName(), geaendert() ? QStringLiteral(" *") : QString()));
}

// Compares whole texts instead of keeping a flag, so undoing back to the saved state counts as
// unchanged.
bool ReportDesigner::geaendert() const
{
    return m_gespeichert.isEmpty() || m_projekt.alsText() != m_gespeichert;
}

// Must be called before the project is altered, once for each undo step. Beyond 50 copies the
// oldest is dropped: after 51 changes the first can no longer be undone.
void ReportDesigner::vorAenderung()
{
    m_rueckgaengig.append(m_projekt);
    if (m_rueckgaengig.size() > kRueckgaengigTiefe)
        m_rueckgaengig.removeFirst();
}

// Renews only the title; callers have to rebuild or repaint the surface themselves.
void ReportDesigner::nachAenderung()
{
    titelSetzen();
}

// Returns false if there is no step left. The copy leaves the list when it is used, so there is no
// redo.
bool ReportDesigner::rueckgaengig()
{
    if (m_rueckgaengig.isEmpty())
        return false;
    const QList<int> auswahl = m_flaeche->auswahl();
    m_projekt = m_rueckgaengig.takeLast();
    // setText does not emit editingFinished, so this adds no undo step.
    m_beschreibung->setText(m_projekt.beschreibung);
    m_flaeche->neuAufbauen();
    QList<int> bleibt;
    // The selection consists of indices, and the earlier state may have fewer objects: of {1, 4}
    // with four objects left, only 1 stays.
    for (int i : auswahl)
        if (i < m_projekt.objekte.size())
            bleibt << i;
    m_flaeche->auswaehlen(bleibt);
    // Typing after an undo must begin a new step, because the copy made for the earlier typing may
    // just have been used up.
    m_inhaltFesthalten = true;
    titelSetzen();
    return true;
}

// Returns the index of the new object, or -1 when a table is refused. The refusal comes before
// vorAenderung and so leaves no undo step.
int ReportDesigner::objektEinfuegen(Objektart art)
{
    if (art == Objektart::Tabelle && (m_projekt.art != kArtListe || m_projekt.tabelle())) {
        MsgBox(m_projekt.art != kArtListe ? QStringLiteral("Nur ein Listen-Report hat eine Tabelle.")
                                          : QStringLiteral("Der Report hat schon eine Tabelle; ein Listen-Report hat genau eine."),
               vbOKOnly | vbInformation, windowTitle());
        return -1;
    }
    Projektobjekt o;
    o.art = art;
    o.bereich = m_flaeche->bereich();
    o.schrift = QFont(QStringLiteral("Liberation Sans"));
    o.schrift.setPointSizeF(10);
    o.kopfSchrift = o.zeilenSchrift = o.fussSchrift = o.schrift;
    o.kopfSchrift.setBold(true);
    o.fussSchrift.setBold(true);
    // The space a new object has to fit into: a single label on a label report, otherwise the body
    // of the page.
    const QSizeF platz = m_projekt.art == kArtEtikett ? QSizeF(m_projekt.raster.breite, m_projekt.raster.hoehe)
                                                      : m_projekt.koerper().size();
    // New objects step down from the top left, so they do not hide each other.
    const double versatz = 170.0 * (m_projekt.objekte.size() % 8);
    // Shrinks the object to the space first, then limits the shift so that it stays inside. In a
    // width of 2000, a text of 3402 becomes 2000 wide and starts at 0; in 12000, with three
    // objects present, it keeps its width and starts at 510.
    auto rechteck = [&](double b, double h) {
        b = std::min(b, platz.width());
        h = std::min(h, platz.height());
        return QRectF(std::min(versatz, platz.width() - b), std::min(versatz, platz.height() - h), b, h);
    };
    switch (art) {
    case Objektart::Text:
        // Sizes are twips: 3402 x 340 are about 60 x 6 mm, 4536 about 80 mm, 2835 about 50 mm and
        // 1417 about 25 mm.
        o.rechteck = rechteck(3402, 340);
        o.text = QStringLiteral("Text");
        break;
    case Objektart::Linie: o.rechteck = rechteck(4536, 15); break;
    case Objektart::Rechteck: o.rechteck = rechteck(2835, 1417); break;
    case Objektart::Bild: o.rechteck = rechteck(1417, 1417); break;
    case Objektart::Tabelle:
        // From a space of 2000 upwards the table ends 400 above the bottom: 15000 gives a height
        // of 14000, which from 600 reaches 14600.
        o.rechteck = QRectF(0, 600, platz.width(), std::max(1000.0, platz.height() - 1000));
        // Keeps the table from having no column when no field fits. The first usable field clears
        // it again; from then on the first column has an expression and the test below fails.
        o.spalten << Tabellenspalte{};
        for (const Designerfeld& f : std::as_const(m_felder))
            if (!f.variable && f.typ != kTypBild) {
                if (o.spalten.size() == 1 && o.spalten[0].ausdruck.isEmpty())
                    o.spalten.clear();
                // Each field gets 25.4 mm; numbers are aligned right (1), the rest left (0).
                o.spalten << Tabellenspalte{f.name, u'{' + f.name + u'}', 1440, f.typ == kTypZahl ? 1 : 0, {}, {}};
            }
        break;
    }
    vorAenderung();
    m_projekt.objekte << o;
    m_flaeche->neuAufbauen();
    const int index = int(m_projekt.objekte.size()) - 1;
    m_flaeche->auswaehlen({index});
    nachAenderung();
    return index;
}

void ReportDesigner::loeschen()
{
    QList<int> weg = m_flaeche->auswahl();
    if (weg.isEmpty())
        return;
    vorAenderung();
    // Highest index first, because removeAt moves later objects down: for {1, 3}, removing 1 first
    // would make 3 mean the object that was at 4.
    std::sort(weg.begin(), weg.end(), std::greater<int>());
    for (int i : weg)
        m_projekt.objekte.removeAt(i);
    // Cleared before the rebuild, as the old indices may now lie past the end.
    m_flaeche->auswaehlen({});
    m_flaeche->neuAufbauen();
    nachAenderung();
}

// The dialog works on a copy, so cancelling changes nothing and adds no undo step.
bool ReportDesigner::eigenschaften(int index)
{
    if (index < 0 || index >= m_projekt.objekte.size())
        return false;
    ObjektDialog dialog(m_projekt.objekte[index], m_felder, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    objektAendern(index, dialog.objekt());
    return true;
}

// Replaces one object as one undo step. index is not checked here, so callers must pass a valid
// one. The flag makes typing that follows start its own step.
void ReportDesigner::objektAendern(int index, const Projektobjekt& objekt)
{
    vorAenderung();
    m_projekt.objekte[index] = objekt;
    m_flaeche->neuAufbauen();
    m_flaeche->auswaehlen({index});
    m_inhaltFesthalten = true;
    nachAenderung();
}

// Loads the text box when exactly one text object is marked; for other selections it is emptied
// and disabled. m_inhaltSetzen tells inhaltGeaendert that the change does not come from typing.
void ReportDesigner::auswahlGeaendert()
{
    const QList<int> a = m_flaeche->auswahl();
    const int index = a.size() == 1 && m_projekt.objekte[a.first()].art == Objektart::Text ? a.first() : -1;
    m_inhaltObjekt = index;
    m_inhaltSetzen = true;
    const QString neu = index >= 0 ? m_projekt.objekte[index].text : QString();
    // Equal text is left alone, because setPlainText would reset the cursor and the box's own undo
    // history.
    if (m_inhalt->toPlainText() != neu)
        m_inhalt->setPlainText(neu);
    m_inhaltSetzen = false;
    m_inhalt->setEnabled(index >= 0);
    m_inhaltFesthalten = true;
}

// Carries typed text into the object. The first change after m_inhaltFesthalten was set stores the
// old state, the next ones do not: typing abc makes one copy, and undo goes back to before the a.
void ReportDesigner::inhaltGeaendert()
{
    if (m_inhaltSetzen || m_inhaltObjekt < 0 || m_inhaltObjekt >= m_projekt.objekte.size())
        return;
    const QString text = m_inhalt->toPlainText();
    if (m_projekt.objekte[m_inhaltObjekt].text == text)
        return;
    // Typing in one object is one step of undo.
    if (m_inhaltFesthalten)
        vorAenderung();
    m_inhaltFesthalten = false;
    m_projekt.objekte[m_inhaltObjekt].text = text;
    // No other object changed, so a repaint of this one replaces a full rebuild.
    if (QWidget* w = m_flaeche->objektWidget(m_inhaltObjekt))
        w->update();
    nachAenderung();
}

// The selection decides the target: one text object takes the field at the cursor, one table gets
// a new column, and otherwise a new text object is made.
void ReportDesigner::feldEinfuegen(const QString& name)
{
    const QString feld = u'{' + name + u'}';
    const QList<int> a = m_flaeche->auswahl();
    if (a.size() == 1 && m_projekt.objekte[a.first()].art == Objektart::Text) {
        // Inserting into the box runs inhaltGeaendert, which updates the project and the undo
        // list.
        m_inhalt->textCursor().insertText(feld);
        m_inhalt->setFocus();
        return;
    }
    if (a.size() == 1 && m_projekt.objekte[a.first()].art == Objektart::Tabelle) {
        // Edits a copy, so that objektAendern can still store the old state.
        Projektobjekt t = m_projekt.objekte[a.first()];
        int typ = 0;
        for (const Designerfeld& f : std::as_const(m_felder))
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                typ = f.typ;
        t.spalten << Tabellenspalte{name, feld, 1440, typ == kTypZahl ? 1 : 0, {}, {}};
        objektAendern(a.first(), t);
        return;
    }
    // Only tables are refused, so index is valid here. The text is set without another
    // vorAenderung, so one undo removes the object together with its field.
    const int index = objektEinfuegen(Objektart::Text);
    m_projekt.objekte[index].text = feld;
    m_flaeche->neuAufbauen();
    m_flaeche->auswaehlen({index});
    nachAenderung();
}

// Unchanged text returns at once, so the calls on leaving the field, saving and closing add no
// empty undo steps.
void ReportDesigner::setBeschreibung(const QString& text)
{
    if (text == m_projekt.beschreibung)
        return;
    vorAenderung();
    m_projekt.beschreibung = text;
    if (m_beschreibung->text() != text)
        m_beschreibung->setText(text);
    nachAenderung();
}

bool ReportDesigner::etikettenEinrichten()
{
    EtikettenDialog dialog(m_projekt, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so cancelling adds no undo step. For labels the new grid also sets
    // the space objektEinfuegen works with.
    vorAenderung();
    m_projekt.raster = dialog.raster();
    m_flaeche->neuAufbauen();
    nachAenderung();
    return true;
}

bool ReportDesigner::seiteEinrichten()
{
    // Just carries the page values into the dialog and back; nothing is printed. Margins go in the
    // order left, top, right, bottom and lose any fraction on the way in.
    PrintDocument d;
    d.setPageSize(m_projekt.papier);
    d.setPageSetting(m_projekt.querformat ? 1 : 0);
    d.setMarginLeft(int(m_projekt.raender[0]));
    d.setMarginTop(int(m_projekt.raender[1]));
    d.setMarginRight(int(m_projekt.raender[2]));
    d.setMarginBottom(int(m_projekt.raender[3]));
    if (!SeitenaufbauDialog(d, this))
        return false;
    vorAenderung();
    m_projekt.papier = d.PageSize();
    m_projekt.querformat = d.PageSetting() == 1;
    m_projekt.raender[0] = d.MarginLeft();
    m_projekt.raender[1] = d.MarginTop();
    m_projekt.raender[2] = d.MarginRight();
    m_projekt.raender[3] = d.MarginBottom();
    m_flaeche->neuAufbauen();
    nachAenderung();
    return true;
}

bool ReportDesigner::speichern()
{
    // The field may still have the focus, for example on Ctrl+S, and its text would then be
    // missing from the file.
    setBeschreibung(m_beschreibung->text());
    QString fehler;
    if (!m_projekt.speichern(m_pfad, &fehler)) {
        MsgBox(QStringLiteral("Die Reportdatei \"%1\" konnte nicht gespeichert werden.\r%2\rDie Datei bleibt, wie sie war; "
                              "Ihre Änderungen sind noch im Designer.")
                   .arg(QFileInfo(m_pfad).fileName(), fehler),
               vbOKOnly | vbExclamation, windowTitle());
        return false;
    }
    // Set only after success, so a failed save leaves the report marked as changed.
    m_gespeichert = m_projekt.alsText();
    titelSetzen();
    return true;
}

bool ReportDesigner::schliessenErlaubt()
{
    setBeschreibung(m_beschreibung->text());
    if (!geaendert())
        return true;
    const int antwort = MsgBox(QStringLiteral("Die Änderungen am Report \"%1\" speichern?").arg(QFileInfo(m_pfad).fileName()),
                               vbYesNoCancel | vbQuestion, windowTitle());
    // The result of the save decides, so a failed one keeps the window open with its changes.
    // Cancel keeps it open as well.
    if (antwort == vbYes)
        return speichern();
    return antwort == vbNo;
}

void ReportDesigner::closeEvent(QCloseEvent* e)
{
    if (m_schliessen || schliessenErlaubt()) {
        // Set before the dialog ends, so a further close on the way out does not ask again. The
        // base done is called directly and ends exec().
        m_schliessen = true;
        e->accept();
        QDialog::done(QDialog::Rejected);
    } else {
        e->ignore();
    }
}

// Escape arrives here; close() leads it to the same question as the window's close button.
void ReportDesigner::reject()
{
    close();
}

// Covers an end through accept() or a direct call. Returning early leaves the dialog running, as
// the base done is what ends it.
void ReportDesigner::done(int ergebnis)
{
    if (!m_schliessen && !schliessenErlaubt())
        return;
    m_schliessen = true;
    QDialog::done(ergebnis);
}

} // namespace Report
