#include "PdfDatei.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

void setze(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
}

// Why a file in `ordner` could not be written, as far as the folder tells.
QString ursache(const QString& ordner)
{
    const QFileInfo info(ordner);
    if (!info.isDir())
        return QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(ordner));
    const QStorageInfo platz(ordner);
    if (platz.isValid() && platz.isReadOnly())
        return QStringLiteral("Der Ordner \"%1\" ist schreibgeschützt.").arg(QDir::toNativeSeparators(ordner));
    if (platz.isValid() && platz.bytesAvailable() < 1024 * 1024)
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
    return QStringLiteral("Der Ordner \"%1\" nimmt keine Datei an oder der Datenträger ist voll.")
        .arg(QDir::toNativeSeparators(ordner));
}

// Passes the writer's bytes on to the file and remembers a write that did not take all of them
// (a disk that fills up takes part of a block and says nothing), which the PDF writer itself
// does not look at.
class GepruefteAusgabe : public QIODevice {
public:
    explicit GepruefteAusgabe(QSaveFile& ziel) : m_ziel(ziel) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    bool fehlgeschlagen() const { return m_fehler; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* daten, qint64 laenge) override
    {
        if (m_fehler)
            return -1;
        if (m_ziel.write(daten, laenge) != laenge) {
            m_fehler = true;
            return -1;
        }
        return laenge;
    }

private:
    QSaveFile& m_ziel;
    bool m_fehler = false;
};

} // namespace

bool PdfDateiSchreiben(const QString& pfad, const QPageLayout& seite, const QString& titel,
                       const std::function<bool(QPdfWriter&)>& schreiben, QString* fehler)
{
    const QString ordner = QFileInfo(pfad).absolutePath();
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        setze(fehler, ursache(ordner));
        return false;
    }
    bool gemalt = false;
    GepruefteAusgabe ausgabe(datei);
    {
        QPdfWriter pdf(&ausgabe);
        pdf.setResolution(1440);
        pdf.setCreator(QStringLiteral("Datora"));
        pdf.setTitle(titel);
        pdf.setPageLayout(seite);
        gemalt = schreiben(pdf);
    } // the writer finishes the file here
    if (!gemalt) {
        datei.cancelWriting();
        datei.commit();
        setze(fehler, QString());
        return false;
    }
    if (ausgabe.fehlgeschlagen()) {
        datei.cancelWriting();
        datei.commit();
        setze(fehler, ursache(ordner));
        return false;
    }
    if (datei.error() != QFileDevice::NoError || !datei.commit()) {
        setze(fehler, ursache(ordner));
        return false;
    }
    return true;
}
