// The designer's commands, its two context menus, the enabling of the tools, activation,
// the closing question and unloading.
#include "MaskenFeldReihenfolge.h"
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
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Definitionsdateien.h"
#include "startup/Programmzustand.h"
#include "startup/Symbolleiste.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>

namespace {

// One service shared by all designers, created on first use and empty until PopupDienstSetzen
// fills it.
MaskenGenerator::PopupDienst& popupDienst()
{
    static MaskenGenerator::PopupDienst dienst;
    return dienst;
}

} // namespace

// Setting an empty function brings the main window's popup back, because popup() tests for one.
void MaskenGenerator::PopupDienstSetzen(PopupDienst dienst) { popupDienst() = std::move(dienst); }

// Returns the number of the chosen entry, or 0 when there is no main window to ask. Both Wahl
// functions run no command for 0.
int MaskenGenerator::popup(const QStringList& eintraege, const QString& titel)
{
    if (popupDienst())
        return popupDienst()(eintraege, titel);
    frmMain* haupt = frmMain::Instanz();
    return haupt ? haupt->PopupAuswahl(eintraege, false, nullptr, titel, 0, 0) : 0;
}

// Maps a tool's name to its command; a name that is not listed does nothing. The context menus
// come through here as well, so the texts must match those passed by ElementMenueWahl and
// MaskenMenueWahl, umlauts included.
void MaskenGenerator::ActiveBar21_ToolClick(const QString& name)
{
    if (name == QStringLiteral("Schließen"))
        Fensterrahmen()->close();
    else if (name == QStringLiteral("Speichern"))
        MaskendateiSchreiben();
    else if (name == QStringLiteral("Feld")) {
        FeldBearbeiten();
    } else if (name == QStringLiteral("FeldNeu"))
        FeldNeu();
    else if (name == QStringLiteral("FeldLöschen"))
        FeldLoeschen();
    else if (name == QStringLiteral("Reihenfolge"))
        Reihenfolge();
    else if (name == QStringLiteral("Maske"))
        MaskeBearbeiten();
    else if (name == QStringLiteral("KarteiNeu"))
        KarteiNeu();
    else if (name == QStringLiteral("KarteiLöschen"))
        KarteiLoeschen();
}

// Creates box and element together at the place left in m_neuSeite, m_neuLinks and m_neuOben, with
// the size of the template box, and selects the result.
void MaskenGenerator::FeldNeu()
{
    // The map is sorted, so lastKey is the highest number in use. Boxes 1, 2 and 5 give 6; gaps
    // are not filled, which keeps the number unique among the existing boxes.
    const int index = m_boxen.isEmpty() ? 1 : m_boxen.lastKey() + 1;
    Mh3dLabel* box = boxAnlegen(index, m_neuSeite);
    ElementBewegen(box, m_neuLinks, m_neuOben, ElementBreite(m_vorlage), ElementHoehe(m_vorlage));
    box->setCaption(QStringLiteral("<Neu>"));
    MaskenElement e;
    e.ImageIndex = index;
    e.Elementart = MaskenartName(EingabeText);
    e.Seite = qint16(m_neuSeite);
    e.Links = m_neuLinks;
    e.Oben = m_neuOben;
    e.Breite = int(ElementBreite(box));
    e.Hoehe = int(ElementHoehe(box));
    m_elemente.append(e);
    m_geaendert = true;
    // The place from the context menu holds for one field only. A later click on the tool starts
    // again at the top left of the main page.
    m_neuSeite = m_neuLinks = m_neuOben = 0;
    m_toolbar->setFocus();
    // Must come after the append: Image1_Click finds the slot through the element list. It also
    // enables the box tools and shows the status text.
    Image1_Click(index);
}

void MaskenGenerator::FeldLoeschen()
{
    QApplication::processEvents();
    if (m_aktuellesElement < 1 || m_aktuellesElement > ElementAnzahl())
        return;
    // The frame lets go of the box before the box is destroyed.
    m_stretch->AutoLink(nullptr);
    m_stretch->hide();
    // The box of the element that is removed: selection follows the element, so the slot and
    // the box always belong together.
    const int index = m_elemente[m_aktuellesElement - 1].ImageIndex;
    // Taking the box out of the map at once hides it from ziel() and from the numbering in
    // FeldNeu, while the widget itself lives until control is back in the event loop.
    if (Mh3dLabel* box = m_boxen.take(index))
        box->deleteLater();
    ElementEntfernen();
    QApplication::processEvents();
    // Cleared before FunktionenAktualisieren, which reads the image index to disable the box
    // tools.
    m_aktuellesElement = 0;
    m_aktuellerImageIndex = 0;
    m_geaendert = true;
    FunktionenAktualisieren();
    m_toolbar->setFocus();
}

// Removes just the document entry of the current slot; the box is the caller's business. Later
// elements move up: without slot 2 of 4, the old slots 3 and 4 become 2 and 3, while their
// ImageIndex stays.
void MaskenGenerator::ElementEntfernen()
{
    if (m_aktuellesElement < 1 || m_aktuellesElement > ElementAnzahl())
        return;
    m_elemente.removeAt(m_aktuellesElement - 1);
}

// Lets the user sort the elements in a dialog whose rows carry the current slot numbers. Only
// m_elemente is rearranged; the boxes stay where they are, since each element keeps its
// ImageIndex.
void MaskenGenerator::Reihenfolge()
{
    MaskenFeldReihenfolge dialog(this);
    for (int i = 1; i <= ElementAnzahl(); ++i) {
        const MaskenElement& e = m_elemente[i - 1];
        dialog.Zeile(QStringLiteral("Nr: ") + QString::number(i) + QStringLiteral("  Typ: ") + e.Elementart +
                         QStringLiteral("  Feld: ") + e.Datenfeld,
                     i);
    }
    if (m_aktuellesElement >= 1)
        dialog.List1()->setCurrentRow(m_aktuellesElement - 1);
    dialog.exec();
    if (dialog.OKStatus()) {
        m_geaendert = true;
        QList<MaskenElement> neu;
        // The dialog returns old slots in their new order: 3, 1, 2 puts the former third element
        // first. Numbers outside the list are passed over.
        for (int slot : dialog.Reihenfolge())
            if (slot >= 1 && slot <= m_elemente.size())
                neu.append(m_elemente[slot - 1]);
        // An order with a different number of entries is dropped and the old one stays, so a short
        // answer cannot lose elements.
        if (neu.size() == m_elemente.size())
            m_elemente = neu;
        // The selection stays on its box; its slot number follows the element.
        if (m_aktuellerImageIndex > 0)
            m_aktuellesElement = slotVonBox(m_aktuellerImageIndex);
    }
    QApplication::processEvents();
    if (QWidget* z = ziel(); z && z->parentWidget())
        z->parentWidget()->update();
    m_stretch->update();
    m_toolbar->setFocus();
}

void MaskenGenerator::KarteiNeu()
{
    const QString frage = QStringLiteral(
        "Bitte geben Sie die Anzahl der Karteikartenseiten ein,\r"
        "die Sie einrichten möchten.\r"
        "\r"
        "Die Anzahl der Seiten kann im nachhinein nicht ohne\r"
        "weiteres geändert werden. Beachten Sie dazu bitte\r"
        " die Ausführungen im Handbuch/Online-Hilfe.");
    bool abgebrochen = false;
    const QString antwort = InputBox(frage, QStringLiteral("Karteikarte einrichten"), QStringLiteral("1"), &abgebrochen);
    // A cancelled question or an answer that yields no number counts as 0 and ends the command
    // without a change.
    const int n = abgebrochen ? 0 : Ganzzahl16Lokal(antwort).value_or(0);
    if (n <= 0)
        return;
    if (n > MaskenHoechsteKarteiseiten) {
        MsgBox(QStringLiteral("Es können höchstens %1 Karteikartenseiten eingerichtet werden.").arg(MaskenHoechsteKarteiseiten),
               vbOKOnly, gAnwendungsTitel);
        return;
    }
    QStringList titel;
    for (int k = 1; k <= n; ++k)
        titel.append(QStringLiteral("&%1. Seite").arg(k));
    // The titles travel as one text with a bar between them, for example "&1. Seite|&2. Seite" for
    // two pages.
    karteikarteEinrichten(titel.join(QLatin1Char('|')));
    seitenEinstellen();
    m_geaendert = true;
    FunktionenAktualisieren();
}

// Removes the tab strip with the elements on its pages. Elements of the main page (Seite below 1)
// stay, and No is the preselected answer.
void MaskenGenerator::KarteiLoeschen()
{
    if (MsgBox(QStringLiteral("Möchten Sie das Karteielement löschen?\rEs werden dadurch alle Elemente auf allen vorhandenen\r"
                              "Karteiseiten gelöscht."),
               vbYesNo | vbQuestion | vbDefaultButton2, gAnwendungsTitel) != vbYes)
        return;
    m_stretch->AutoLink(nullptr);
    m_stretch->hide();
    QApplication::processEvents();
    // Runs backwards because each removal shifts the elements behind it; going forwards would skip
    // the neighbour of a removed one.
    for (int i = ElementAnzahl(); i >= 1; --i) {
        if (m_elemente[i - 1].Seite < 1)
            continue;
        if (Mh3dLabel* box = m_boxen.take(m_elemente[i - 1].ImageIndex))
            box->deleteLater();
        // ElementEntfernen works on the current slot, so the loop sets it for each removal. The
        // selection is cleared after the loop.
        m_aktuellesElement = i;
        ElementEntfernen();
    }
    // The kept lines and titles of pages beyond the designer's go with the tab strip.
    m_fremdzeilen.removeIf([](const MaskenFremdzeile& z) { return !z.OhneArt && z.Seite >= 1; });
    m_weitereSeitentitel.clear();
    QApplication::processEvents();
    m_kartei->setCaption(QStringLiteral("1"));
    // The strip is hidden and not deleted, so m_kartei stays a valid pointer for the other
    // methods.
    m_kartei->hide();
    m_kopf.MitKarteikarte = false;
    m_aktuellesElement = 0;
    m_aktuellerImageIndex = 0;
    m_geaendert = true;
    FunktionenAktualisieren();
    m_toolbar->setFocus();
}

// Needs a selected element, since the slot is used as an index unchecked; ElementMenueZeigen tests
// it first. The order of the entries is fixed by ElementMenueWahl, which acts on their positions,
// empty separators included.
QStringList MaskenGenerator::ElementMenueEintraege() const
{
    const MaskenElement& e = m_elemente[m_aktuellesElement - 1];
    return {QStringLiteral("Element-Nr : ") + QString::number(m_aktuellesElement),
            QStringLiteral("Elementart : ") + e.Elementart,
            QStringLiteral("Karteiseite: ") + QString::number(e.Seite),
            QStringLiteral("Datenfeld  : ") + e.Datenfeld,
            QString(),
            QStringLiteral("&Eigenschaften einstellen;Gestalten"),
            QStringLiteral("&Löschen;Löschen"),
            QStringLiteral("&Reihenfolge ändern;Reihenfolge"),
            QString(),
            QStringLiteral("Zurück;Abbruch")};
}

void MaskenGenerator::ElementMenueZeigen()
{
    if (m_aktuellesElement < 1 || m_aktuellesElement > ElementAnzahl())
        return;
    ElementMenueWahl(popup(ElementMenueEintraege(), QStringLiteral("Feldeigenschaften")));
}

void MaskenGenerator::ElementMenueWahl(int wahl)
{
    // Entries 1 to 4 only inform and 5 is a separator, so the commands begin at 6. Any other
    // number just activates the window again.
    if (wahl == 6)
        ActiveBar21_ToolClick(QStringLiteral("Feld"));
    else if (wahl == 7)
        ActiveBar21_ToolClick(QStringLiteral("FeldLöschen"));
    else if (wahl == 8)
        ActiveBar21_ToolClick(QStringLiteral("Reihenfolge"));
    activateWindow();
    // After a deletion the image index is 0 and there is nothing left to repaint.
    if (m_aktuellerImageIndex > 0) {
        if (QWidget* z = ziel(); z && z->parentWidget())
            z->parentWidget()->update();
        m_stretch->update();
    }
}

// MaskenMenueWahl relies on these positions, with the separators counted as 2, 6 and 9. The last
// part of the fifth entry is 1 while the tab strip is shown and 0 otherwise.
QStringList MaskenGenerator::MaskenMenueEintraege() const
{
    return {QStringLiteral("Maskendatei : ") + NeuerDateiname(m_dateiname, QStringLiteral(".MSK")),
            QString(),
            QStringLiteral("&Eigenschaften einstellen;Optionen"),
            QStringLiteral("&Neues Masken-Element einfügen;Neu"),
            QStringLiteral("&Karteikarten-Element einfügen;Kartei;") + (KarteiSichtbar() ? QStringLiteral("1") : QStringLiteral("0")),
            QString(),
            QStringLiteral("&Maske speichern;dateispeichern"),
            QStringLiteral("Maskengenerator schließen;dateischließen"),
            QString(),
            QStringLiteral("Zurück;Abbruch")};
}

// Page and position are passed through the menu so that a new element can be put where the menu
// was asked for.
void MaskenGenerator::MaskenMenueZeigen(int seite, int x, int y)
{
    MaskenMenueWahl(popup(MaskenMenueEintraege(), QStringLiteral("Maskeneigenschaften")), seite, x, y);
}

void MaskenGenerator::MaskenMenueWahl(int wahl, int seite, int x, int y)
{
    switch (wahl) {
    case 3: ActiveBar21_ToolClick(QStringLiteral("Maske")); break;
    case 4:
        // The place is left in the members because ActiveBar21_ToolClick takes only a name;
        // FeldNeu uses it and resets it.
        m_neuSeite = seite;
        m_neuLinks = x;
        m_neuOben = y;
        ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        break;
    case 5:
        // A second tab strip is refused here too, whatever the popup lets the user choose.
        if (!KarteiSichtbar())
            ActiveBar21_ToolClick(QStringLiteral("KarteiNeu"));
        break;
    case 7: MaskendateiSchreiben(); break;
    case 8: Fensterrahmen()->close(); break;
    default: break;
    }
}

// Brings the tools into line with the current state; to be called after each change of the
// selection or of the tab strip. A tool missing from the band is skipped.
void MaskenGenerator::FunktionenAktualisieren()
{
    const auto setzen = [this](const char16_t* name, bool an) {
        if (ABTool* t = m_toolbar->tool(kBandMaskenfunktionen, QString::fromUtf16(name)))
            t->setEnabled(an);
    };
    const bool kartei = KarteiSichtbar();
    // The image index decides and not the slot: with the tab strip selected it is 0, so the box
    // tools are off.
    const bool box = m_aktuellerImageIndex >= 1;
    setzen(u"KarteiNeu", !kartei);
    setzen(u"KarteiLöschen", kartei);
    setzen(u"Feld", box);
    setzen(u"FeldLöschen", box);
    setzen(u"Reihenfolge", box);
}

// Does nothing until the mask is loaded. The first activation afterwards sets the tools and opens
// the way for Image1_Click and for counting size changes; later ones change nothing.
void MaskenGenerator::Form_Activate()
{
    if (!m_geladen)
        return;
    if (!m_aktiviert) {
        FunktionenAktualisieren();
        m_toolbar->setFocus();
    }
    m_aktiviert = true;
}

bool MaskenGenerator::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void MaskenGenerator::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The window's size is part of the mask; sizes given while it loads are not changes.
    if (m_aktiviert && m_geladen)
        m_geaendert = true;
}

void MaskenGenerator::closeEvent(QCloseEvent* e)
{
    if (m_geaendert) {
        const int antwort = MsgBox(QStringLiteral("Möchten Sie die Änderungen in der Maske speichern?"),
                                   vbYesNoCancel | vbQuestion, gAnwendungsTitel);
        // Cancel keeps the window open, No closes it without saving, and Yes closes it only when
        // the file was written. The file is written inside this condition, and only for Yes.
        if (antwort == vbCancel || (antwort == vbYes && !MaskendateiSchreiben())) {
            // A write that failed keeps the window open with the user's work.
            e->ignore();
            return;
        }
    }
    Form_Unload();
    e->accept();
}

void MaskenGenerator::Form_Unload()
{
    // Guards against a second run, which would refresh the lists of the main program again.
    if (m_entladen)
        return;
    m_entladen = true;
    if (m_stretch) {
        m_stretch->AutoLink(nullptr);
        m_stretch->hide();
    }
    if (m_datenquelle) {
        // An error while closing the recordset must not stop the window from closing; the pointer
        // is released either way.
        try {
            m_datenquelle->Close();
        } catch (const DaoError&) {
        }
        m_datenquelle.reset();
    }
    // Either window may already be gone, for instance when the program ends, so both are tested.
    if (frmZentrale* z = frmZentrale::Instanz())
        z->ListenRefresh();
    if (frmMain* haupt = frmMain::Instanz())
        haupt->Hilfe(QString());
}
