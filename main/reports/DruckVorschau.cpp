/*
 * Shows a print preview for the structure of the database or of one table, or for a mask. The
 * caller fetches the instance with Instanz, passes the data through Daten, StrukturDaten or
 * StrukturTabelle and then calls Zeigen, which builds the pages, runs the dialog and disposes of
 * it. The PreviewWindow works through two callbacks: vorbereiten applies the stored page settings,
 * and ausgeben writes the document.
 */
#include "reports/DruckVorschau.h"

#include "reports/MaskenDruck.h"
#include "reports/Strukturdruck.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include "Einstellungen.h"
#include "PreviewWindow.h"
#include "Seitenaufbau.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QVBoxLayout>

QPointer<DruckVorschau> DruckVorschau::s_instanz;

namespace {
const QString kTitel = QStringLiteral("Druckvorschau");

QString einstellung(const QString& schluessel)
{
    return GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), schluessel);
}

// Accepts both the user's notation and the plain one with a point: where the locale uses a decimal
// comma, "12,5" passes the first attempt.
bool istZahl(const QString& text)
{
    bool ok = false;
    QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

DruckVorschau* DruckVorschau::Instanz()
{
    if (!s_instanz)
        s_instanz = new DruckVorschau(nullptr);
    return s_instanz;
}

bool DruckVorschau::Geladen() { return !s_instanz.isNull(); }

DruckVorschau::DruckVorschau(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DruckVorschau"));
    setWindowTitle(kTitel);
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Drucken32.ico")));
    setSizeGripEnabled(true);
    resize(900, 700);
    auto* lage = new QVBoxLayout(this);
    lage->setContentsMargins(0, 0, 0, 0);
    m_vorschau = new PreviewWindow(this);
    m_vorschau->setObjectName(QStringLiteral("VSPrinter1"));
    m_vorschau->setSymbolOrdner(gGrafikPfad);
    m_vorschau->setSpeicherOrdner(gDatenbankOrdner);
    lage->addWidget(m_vorschau);
    // Both callbacks read the members when they run, so the print data may be set after
    // construction, but before Zeigen builds the pages.
    m_vorschau->setAufbau([this](PrintDocument& d) { vorbereiten(d); }, [this](PrintDocument& d) { ausgeben(d); });
    connect(m_vorschau, &PreviewWindow::SchliessenGewaehlt, this, &QDialog::reject);
}

DruckVorschau::~DruckVorschau() = default;

void DruckVorschau::Daten(bool ohneBeschriftung, bool mitFeldumrandung, MaskenDruckQuelle* maske)
{
    m_ohneBeschriftung = ohneBeschriftung;
    m_mitFeldumrandung = mitFeldumrandung;
    // Only the pointer is kept here, so the object must live until Zeigen returns.
    m_maske = maske;
}

void DruckVorschau::StrukturDaten(bool an) { m_strukturDaten = an; }

void DruckVorschau::StrukturTabelle(const QString& tabelle, bool an)
{
    m_tabellenname = tabelle;
    m_strukturTabelle = an;
}

QString DruckVorschau::Artwort() const
{
    // The word begins the settings keys, as in "MaskenDruckSeitenaufbau", so masks and structures
    // keep separate page settings.
    return m_strukturDaten || m_strukturTabelle ? QStringLiteral("Struktur") : QStringLiteral("Masken");
}

// The stored page set-up, header and footer heights and the document's name.
void DruckVorschau::vorbereiten(PrintDocument& d)
{
    const QString wort = Artwort();
    const QString seite = einstellung(wort + QStringLiteral("DruckSeitenaufbau"));
    if (!seite.isEmpty())
        Seitenaufbau::AusText(seite).Anwenden(d);
    const QString hoehe = einstellung(wort + QStringLiteral("DruckH\u00f6heKopfFussBereich"));
    // An empty, non-numeric or non-positive setting leaves the document's own heights; "15" gives
    // "15mm" for both.
    if (!hoehe.isEmpty() && istZahl(hoehe) && FuehrendeZahl(hoehe) > 0) {
        d.setHeaderHeight(hoehe.trimmed() + QStringLiteral("mm"));
        d.setFooterHeight(hoehe.trimmed() + QStringLiteral("mm"));
    }
    d.setDocName(gAnwendungsTitel + QLatin1Char(' ') + wort + QStringLiteral("druck"));
}

void DruckVorschau::ausgeben(PrintDocument& d)
{
    d.StartDoc();
    if (m_strukturDaten || m_strukturTabelle) {
        // The structure of the whole database takes precedence if both flags are set.
        if (m_strukturDaten) {
            setWindowTitle(kTitel + QStringLiteral(" Datenbank-Strukturdruck"));
            setProperty("HelpContextID", 650);
            if (gDatenbank)
                DatenbankStrukturDrucken(d, *gDatenbank, gDatenbankTyp);
        } else {
            setWindowTitle(kTitel + QStringLiteral(" Tabellen-Strukturdruck"));
            if (gDatenbank)
                TabellenStrukturDrucken(d, *gDatenbank, gDatenbankTyp, m_tabellenname);
        }
    } else {
        setWindowTitle(kTitel + QStringLiteral(" Maskendruck"));
        setProperty("HelpContextID", 660);
        if (m_maske)
            MaskeDrucken(d, *m_maske, m_ohneBeschriftung, m_mitFeldumrandung);
    }
    d.EndDoc();
}

int DruckVorschau::Zeigen()
{
    FensterPosition(this, false);
    m_vorschau->Aufbauen();
    const int ergebnis = exec();
    entladen();
    return ergebnis;
}

void DruckVorschau::entladen()
{
    if (m_entladen)
        return;
    m_entladen = true;
    FensterPosition(this, true);
    // The next print starts with a new instance.
    if (s_instanz == this)
        s_instanz = nullptr;
    // Zeigen is still running on this object, so the delete waits for the event loop. The caller
    // must not use the pointer once Zeigen has returned.
    deleteLater();
}
