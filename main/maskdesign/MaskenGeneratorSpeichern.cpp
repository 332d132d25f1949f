// Writing the mask file: its name (a new mask gets the first free "OhneNamenNNNN"), the header
// from the document and the window, and one write that leaves the old file intact on failure.
#include "MaskenGenerator.h"

#include "ActiveBar2.h"
#include "C1Tab.h"
#include "Dateien.h"
#include "Element.h"
#include "Meldungen.h"
#include "VSViewPort.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString kEndung = QStringLiteral(".MSK");
const QString kKennung = QStringLiteral("_DATORA_");
constexpr double kTwipsJePixel = 15.0;

float twips(int pixel) { return float(pixel * kTwipsJePixel); }

QString fehlerText(const QString& kopf, int nummer, const QString& beschreibung)
{
    return kopf + QStringLiteral("\r\rNr: ") + QString::number(nummer) + QStringLiteral("\rBeschreibung: ") + beschreibung;
}

} // namespace

QString MaskenGenerator::zielpfad(bool* abbrechen)
{
    *abbrechen = false;
    QString name = m_dateiname.trimmed();
    if (name.isEmpty()) {
        name = DateinameOhneEndung(gDatenbankPfad, true) + kKennung + QStringLiteral("OhneNamen0001") + kEndung;
        m_neueMaske = true;
    }
    // Only the suffix counts: a folder named "alt.msk-kopie" is no mask file.
    if (!name.endsWith(kEndung, Qt::CaseInsensitive))
        name += kEndung;
    if (m_neuerName && !m_neueMaske && QFileInfo::exists(name)) {
        // The settings named another mask's file: replaced only when the user says so.
        if (MsgBox(QStringLiteral("Die Maskendatei ist bereits vorhanden:\r\r") + name +
                       QStringLiteral("\r\rMöchten Sie sie durch diese Maske ersetzen?"),
                   vbYesNo | vbQuestion | vbDefaultButton2, gAnwendungsTitel) != vbYes) {
            *abbrechen = true;
            return QString();
        }
        return name;
    }
    if (!m_neueMaske || name == m_dateiname)
        return name;
    const QFileInfo info(name);
    if (!info.exists())
        return name;
    // A default name counts its number up to the first free one; a name the user chose is
    // replaced only when the user says so.
    static const QRegularExpression standardname(QStringLiteral("^(.*_DATORA_OhneNamen)(\\d{4})$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QString ohneEndung = name.left(name.size() - kEndung.size());
    const auto treffer = standardname.match(ohneEndung);
    if (treffer.hasMatch()) {
        for (int k = treffer.captured(2).toInt(); k <= 9999; ++k) {
            const QString kandidat = treffer.captured(1) + QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0')) + kEndung;
            if (!QFileInfo::exists(kandidat))
                return kandidat;
        }
        MsgBox(QStringLiteral("Die Maske kann nicht gespeichert werden: alle Namen von \"OhneNamen0001\" bis \"OhneNamen9999\" "
                              "sind bereits vergeben.\r\rBitte geben Sie der Maske einen eigenen Namen."),
               vbOKOnly | vbExclamation, gAnwendungsTitel);
        *abbrechen = true;
        return QString();
    }
    if (MsgBox(QStringLiteral("Die Maskendatei ist bereits vorhanden:\r\r") + name +
                   QStringLiteral("\r\rMöchten Sie sie durch diese Maske ersetzen?"),
               vbYesNo | vbQuestion | vbDefaultButton2, gAnwendungsTitel) != vbYes) {
        *abbrechen = true;
        return QString();
    }
    return name;
}

MaskenKopf MaskenGenerator::kopfZumSchreiben() const
{
    MaskenKopf k = m_kopf;
    const QWidget* r = Fensterrahmen();
    // The window's place and size as the file gave them while the window keeps them, so a file
    // saved without a change to the window comes back as it was read.
    const bool unveraendert = r->geometry() == m_geometrieNachLaden;
    const auto wert = [&](int i, float jetzt) { return unveraendert && m_gelesen[i] ? *m_gelesen[i] : jetzt; };
    k.Hoehe = wert(0, std::round(twips(m_toolbar->clientWidget() ? m_toolbar->clientWidget()->height() : 0)));
    k.Breite = wert(1, twips(r->width()));
    k.Links = wert(2, twips(r->x()));
    k.Oben = wert(3, twips(r->y()));
    k.VirtuelleHoehe = m_kopf.Virtuell ? m_viewport->ScrollHeight() : m_virtuelleHoehe;
    k.VirtuelleBreite = m_kopf.Virtuell ? m_viewport->ScrollWidth() : m_virtuelleBreite;
    k.MitKarteikarte = KarteiSichtbar();
    if (k.MitKarteikarte)
        k.KarteiTitel = m_kartei->Caption() + (m_weitereSeitentitel.isEmpty() ? QString() : QStringLiteral("|") + m_weitereSeitentitel);
    return k;
}

bool MaskenGenerator::MaskendateiSchreiben()
{
    bool abbrechen = false;
    const QString pfad = zielpfad(&abbrechen);
    if (abbrechen)
        return false;
    const QFileInfo ordner(QFileInfo(pfad).absolutePath());
    if (!ordner.isDir() || !ordner.isWritable()) {
        MsgBox(fehlerText(QStringLiteral("Fehler beim Öffnen der Maskendatei!"), ordner.isDir() ? 75 : 76,
                          ordner.isDir() ? QStringLiteral("Pfad-/Dateizugriffsfehler: ") + QDir::toNativeSeparators(pfad)
                                         : QStringLiteral("Pfad nicht gefunden: ") + QDir::toNativeSeparators(ordner.filePath())),
               vbOKOnly, gAnwendungsTitel);
        return false;
    }
    const QString text = MaskentextSchreiben(kopfZumSchreiben(), m_elemente, fremdzeilenText());
    QString fehler;
    Schreibschritt schritt = Schreibschritt::Schreiben;
    if (!MaskendateiSpeichern(pfad, text, &fehler, &schritt)) {
        if (schritt == Schreibschritt::Oeffnen)
            MsgBox(fehlerText(QStringLiteral("Fehler beim Öffnen der Maskendatei!"), 75,
                              QStringLiteral("Pfad-/Dateizugriffsfehler: ") + QDir::toNativeSeparators(pfad)),
                   vbOKOnly, gAnwendungsTitel);
        else
            MsgBox(fehlerText(QStringLiteral("Fehler beim Schreiben der Maskendatei!"), 57, fehler), vbOKOnly, gAnwendungsTitel);
        return false;
    }
    m_geaendert = false;
    m_neuerName = false;
    // From now on the mask is this file: later saves replace it.
    m_dateiname = pfad;
    m_neueMaske = false;
    setWindowTitle(fenstertitel());
    return true;
}
