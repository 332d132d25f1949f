// The tool "Maske": the mask-wide settings edited in "Maskendaten" and applied to the designer
// (caption, tab titles, fonts, label settings and colours of the pages, the virtual size, the
// background picture, the data source opened anew).
#include "MaskenAllgemein.h"
#include "MaskenAllgemeinTexte.h"
#include "MaskenGenerator.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Element.h"
#include "Meldungen.h"
#include "TDBNumber.h"
#include "VSViewPort.h"
#include "startup/Definitionsdateien.h"
#include "startup/Fenster.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {

// A twip is 1/1440 inch, which makes 15 to a pixel at 96 pixels per inch: a client area 600 pixels
// wide counts 9000.
constexpr double kTwipsJePixel = 15.0;
double twips(int pixel) { return pixel * kTwipsJePixel; }

// A list without a selection reports -1; the previous value is kept then.
int listenindex(const QComboBox* c, int vorher) { return c->currentIndex() >= 0 ? c->currentIndex() : vorher; }
// A value the list does not have shows as no selection. Together with listenindex it survives the
// dialog: a 9 in a list of four entries shows nothing and is stored as 9 again.
void indexSetzen(QComboBox* c, int wert) { c->setCurrentIndex(wert >= 0 && wert < c->count() ? wert : -1); }
qint16 angehakt(const QCheckBox* c) { return c->checkState() == Qt::Checked ? 1 : 0; }

} // namespace

// Fills the dialog from the header and, after OK only, reads it back and applies it. Any other way
// out leaves the document as it was.
void MaskenGenerator::MaskeBearbeiten()
{
    MaskenAllgemein dialog(this);
    maskendatenFuellen(dialog);
    // Has to be taken before maskendatenLesen overwrites it; maskendatenAnwenden compares both
    // states to see whether the page must change its parent.
    const bool virtuellVorher = m_kopf.Virtuell;
    dialog.exec();
    if (dialog.OKStatus()) {
        maskendatenLesen(dialog);
        maskendatenAnwenden(virtuellVorher);
    }
    QApplication::processEvents();
    m_toolbar->setFocus();
}

// The counterpart of maskendatenLesen: both address the controls by the same index numbers, so an
// index changed here must be changed there too.
void MaskenGenerator::maskendatenFuellen(MaskenAllgemein& d)
{
    const MaskenKopf& k = m_kopf;
    d.Text1[0]->setText(m_dateiname.isEmpty() ? NeuerDateiname(QString(), QStringLiteral(".MSK")) : KurznameAusPfad(m_dateiname));
    d.Text1[1]->setText(k.Titel);
    d.Text1[2]->setText(k.Sql);
    d.Text1[6]->setText(k.MaskeReportDateiFilter);
    indexSetzen(d.Combo1[0], k.Videoleisteanzeige);
    indexSetzen(d.Combo1[1], k.Funktionsleisteanzeige);
    // Upper or lower case does not matter, and any text other than OBEN selects the first entry.
    // Reading back stores OBEN or UNTEN.
    d.Combo1[2]->setCurrentIndex(k.Bedienelemente.toUpper() == QStringLiteral("OBEN") ? 1 : 0);
    // A size of 0 stands for none and is not put into the field; maskendatenLesen stores 0 for a
    // field that is null.
    if (k.Schriftgroesse > 0)
        d.MskZahl[0]->setValue(double(k.Schriftgroesse));
    d.Check1[0]->setChecked(k.Editiersperre == 1);
    d.Check1[1]->setChecked(k.Proportional == 1);
    d.Check1[2]->setChecked(k.Virtuell);
    d.Check1[3]->setChecked(k.DruckOhneBeschriftung);
    d.Check1[4]->setChecked(k.DruckMitFeldumrandung);
    d.Check1[5]->setChecked(k.FensterMitStatuszeile);
    indexSetzen(d.Combo1[4], k.BeschriftungPosition);
    indexSetzen(d.Combo1[5], k.BeschriftungAusrichtung);
    d.MskZahl[1]->setValue(int(k.BeschriftungGroesse));
    const QWidget* client = m_toolbar->clientWidget();
    const double clientHoehe = std::round(twips(client ? client->height() : 0));
    const double clientBreite = std::round(twips(client ? client->width() : 0));
    // Without a virtual size of its own the mask is offered the present client area. Fields 4 and
    // 5 show that area for comparison and are not read back.
    d.MskZahl[2]->setValue(k.VirtuelleHoehe > 0 ? std::round(k.VirtuelleHoehe) : clientHoehe);
    d.MskZahl[3]->setValue(k.VirtuelleBreite > 0 ? std::round(k.VirtuelleBreite) : clientBreite);
    d.MskZahl[5]->setValue(clientHoehe);
    d.MskZahl[4]->setValue(clientBreite);
    // The visible strip is the better source, because its caption carries the titles in use; the
    // header's text serves while it is hidden.
    d.Text1[4]->setText(KarteiSichtbar() ? m_kartei->Caption() : k.KarteiTitel);
    d.Label1->setText(k.Videoleistedatenfeld);
    d.Text1[3]->setText(k.Zwischenablageformat);
    d.Text1[5]->setText(k.Reportfelder);
    indexSetzen(d.Combo1[7], k.HintergrundbildAusrichtung);
    d.HintergrundbildDatei->setText(k.HintergrundbildDatei);
    if (DateiVorhanden(k.HintergrundbildDatei))
        d.Combo1_Click(7);
    // The order is the dialog's colour index and must agree with the Farbwert calls in
    // maskendatenLesen: mask text, mask background, element text, element background.
    const qint32 farben[4] = {k.FarbeMaskeText, k.FarbeMaskeHintergrund, k.FarbeElementText, k.FarbeElementHintergrund};
    const quint32 standard[4] = {0x80000012u, 0x8000000Fu, 0x80000008u, 0x80000005u};
    for (int i = 0; i < 4; ++i) {
        d.FarbwertSetzen(i, quint32(farben[i]));
        d.StandardfarbeSetzen(i, FarbeInRGB(standard[i]));
    }
}

void MaskenGenerator::maskendatenLesen(const MaskenAllgemein& d)
{
    MaskenKopf& k = m_kopf;
    const QString pfad = MaskenpfadAusKurzname(gDatenbankPfad, d.Text1[0]->text().trimmed());
    if (pfad != m_dateiname) {
        // Must be worked out before m_dateiname is replaced. A new mask that gets its first name
        // leaves the flag false; changing an existing name sets it.
        m_neuerName = !m_dateiname.isEmpty() || !m_neueMaske;
        m_dateiname = pfad;
    }
    k.Titel = KopftextEinzeilig(d.Text1[1]->text());
    k.MaskeReportDateiFilter = KopftextEinzeilig(d.Text1[6]->text()).trimmed();
    k.Zwischenablageformat = KopftextEinzeilig(d.Text1[3]->text());
    k.BeschriftungPosition = qint16(listenindex(d.Combo1[4], k.BeschriftungPosition));
    k.BeschriftungAusrichtung = qint16(listenindex(d.Combo1[5], k.BeschriftungAusrichtung));
    k.MitFeldbeschriftung = true;
    // A field that is null keeps the old value, and others are limited to 16 bits before the cast,
    // so 40000 is stored as 32767.
    if (!d.MskZahl[1]->ValueIsNull())
        k.BeschriftungGroesse = qint16(std::clamp(std::lround(d.MskZahl[1]->Value().toDouble()), -32768L, 32767L));
    if (!d.MskZahl[2]->ValueIsNull())
        k.VirtuelleHoehe = float(d.MskZahl[2]->Value().toDouble());
    if (!d.MskZahl[3]->ValueIsNull())
        k.VirtuelleBreite = float(d.MskZahl[3]->Value().toDouble());
    k.Editiersperre = angehakt(d.Check1[0]);
    k.Proportional = angehakt(d.Check1[1]);
    k.DruckOhneBeschriftung = angehakt(d.Check1[3]);
    k.DruckMitFeldumrandung = angehakt(d.Check1[4]);
    k.FensterMitStatuszeile = angehakt(d.Check1[5]);
    k.Virtuell = d.Check1[2]->isChecked();
    // Unlike the sizes above, a font size that is null is not kept but becomes 0.
    k.Schriftgroesse = d.MskZahl[0]->ValueIsNull() ? 0.0f : float(d.MskZahl[0]->Value().toDouble());
    k.KarteiTitel = d.Text1[4]->text();
    k.Videoleisteanzeige = qint16(listenindex(d.Combo1[0], k.Videoleisteanzeige));
    k.Funktionsleisteanzeige = qint16(listenindex(d.Combo1[1], k.Funktionsleisteanzeige));
    k.Videoleistedatenfeld = d.Label1->text();
    k.Bedienelemente = d.Combo1[2]->currentIndex() == 1 ? QStringLiteral("OBEN") : QStringLiteral("UNTEN");
    k.Sql = KopftextEinzeilig(d.Text1[2]->text());
    k.Reportfelder = d.Text1[5]->text();
    k.HintergrundbildDatei = d.HintergrundbildDatei->text();
    k.HintergrundbildAusrichtung = qint16(listenindex(d.Combo1[7], k.HintergrundbildAusrichtung));
    // The dialog holds colours unsigned and the header signed; the casts in both directions leave
    // the bits unchanged, so a colour with its top bit set is merely a negative number here.
    k.FarbeMaskeText = qint32(d.Farbwert(0));
    k.FarbeMaskeHintergrund = qint32(d.Farbwert(1));
    k.FarbeElementText = qint32(d.Farbwert(2));
    k.FarbeElementHintergrund = qint32(d.Farbwert(3));
}

// Puts the edited titles on the existing tabs without changing their number. Tabs "A|B|C" and the
// text "X||Z|W" bring the message (4 parts for 3 tabs) and give "X|B|Z": an empty part keeps the
// old title and a surplus one is not shown.
void MaskenGenerator::seitentitelAnwenden()
{
    if (!KarteiSichtbar())
        return;
    QStringList teile = m_kopf.KarteiTitel.split(QLatin1Char('|'));  // an empty text gives one empty part
    for (QString& t : teile)
        t = t.trimmed();
    const int n = m_kartei->NumTabs();
    if (teile.size() != n)
        MsgBox(QStringLiteral("Achtung! Die Anzahl der Karteiseiten kann nicht im\rlaufenden Maskengenerator geändert werden!\r\r"
                              "Zur Lösung können Sie die Maske hieran anschließend speichern\rund dann erneut zur Bearbeitung aufrufen."),
               vbOKOnly, gAnwendungsTitel);
    QStringList titel = m_kartei->Caption().split(QLatin1Char('|'));
    for (int i = 0; i < n && i < titel.size(); ++i)
        if (i < teile.size() && !teile[i].isEmpty())
            titel[i] = teile[i];
    m_kartei->setCaption(titel.join(QLatin1Char('|')));
}

// Moves the main page between its two homes: inside the viewport, whose frame then fills the
// client area, or directly as the client area itself.
void MaskenGenerator::virtuellUmschalten()
{
    if (m_kopf.Virtuell) {
        m_toolbar->setClientWidget(m_rahmen);
        m_rahmen->show();
        m_viewport->setInhalt(m_seite);
    } else {
        // The page leaves the viewport before it becomes the client widget, as a widget has only
        // one parent.
        m_viewport->takeWidget();
        m_toolbar->setClientWidget(m_seite);
        ElementBewegen(m_seite, 0, 0, twips(width()), twips(height()));
        // The emptied frame stays a hidden child of the window, ready for switching the virtual
        // size on again.
        m_rahmen->setParent(this);
        m_rahmen->hide();
    }
    m_toolbar->RecalcLayout();
}

void MaskenGenerator::maskendatenAnwenden(bool virtuellVorher)
{
    m_geaendert = true;
    setWindowTitle(fenstertitel());
    seitentitelAnwenden();
    // Sizes up to 5, including the 0 for none, leave the present fonts alone.
    if (m_kopf.Schriftgroesse > 5) {
        QFont schrift(gFensterSchrift.family());
        schrift.setPointSizeF(m_kopf.Schriftgroesse);
        schrift.setBold(false);
        setFont(schrift);
        // Set on each child, because a widget with a font of its own does not take over the
        // window's. The toolbar is among the children and gets its menu font back afterwards, so
        // that line must follow the loop.
        for (QWidget* w : findChildren<QWidget*>())
            w->setFont(schrift);
        m_toolbar->setFont(gMenueSchrift);
    }
    seitenEinstellen();
    // Only a real change moves the page.
    if (m_kopf.Virtuell != virtuellVorher)
        virtuellUmschalten();
    // Follows the switch, so that the page already sits in the viewport when scroll range and page
    // are set to the same size.
    if (m_kopf.Virtuell) {
        m_virtuelleHoehe = m_kopf.VirtuelleHoehe;
        m_virtuelleBreite = m_kopf.VirtuelleBreite;
        m_viewport->setScrollHeight(m_virtuelleHoehe);
        m_viewport->setScrollWidth(m_virtuelleBreite);
        ElementBewegen(m_seite, 0, 0, m_virtuelleBreite, m_virtuelleHoehe);
    }
    // The page shows the picture the file will name: none when the path is empty or unreadable.
    m_seite->setPicturePos(m_kopf.HintergrundbildAusrichtung);
    if (m_kopf.HintergrundbildDatei.isEmpty() || !DateiVorhanden(m_kopf.HintergrundbildDatei) ||
        !m_seite->PictureLaden(m_kopf.HintergrundbildDatei))
        m_seite->setPicture(QPixmap());
    QApplication::processEvents();
    datenquelleOeffnen();
}
