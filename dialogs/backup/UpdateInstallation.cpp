/*
 * Checks an update package and hands its files to a separate installer program.
 * UpdateArbeitsordner first creates a locked work folder inside the program folder;
 * PaketPruefenUndBereitstellen checks the package and leaves its files in the subfolder "neu";
 * InstallationsprogrammStarten then starts the installer with that folder and the manifest's file
 * list. The object deletes its folder when it is destroyed, so Uebergeben must be called once the
 * installer is to keep it; the lock then lives on in a list of this process. Checking and starting
 * report failure as false, with a German text for the user.
 */
#include "UpdateInstallation.h"

#include "Signatur.h"
#include "UpdateAnwenden.h"
#include "ZipFehlertext.h"
#include "ZipLayer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdlib>
#include <unistd.h>

namespace {
// Largest package and largest sum of its files that an update may bring.
constexpr qint64 kHoechstgroesse = qint64(1) << 30;

QString& installationsprogrammPfad()
{
    // Empty means that no path was set; Installationsprogramm then takes the program's own folder.
    static QString pfad;
    return pfad;
}

qint64& warteProzess()
{
    // 0 means not set; WarteProzess then gives the number of this process.
    static qint64 pid = 0;
    return pid;
}

// Locks that must outlive their work folder's object: released when the program ends.
QList<int>& uebergebeneSperren()
{
    static QList<int> liste;
    return liste;
}

// If the file cannot be opened or read to its end, *ok is false and the result is merely the hash
// of what was read, so a caller must test *ok too.
QByteArray dateiHash(const QString& pfad, bool* ok)
{
    QFile f(pfad);
    *ok = f.open(QIODevice::ReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (*ok)
        *ok = h.addData(&f);
    return h.result();
}

// A file that cannot be opened and an empty one give the same result.
QByteArray dateiLesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns false in every case, so that a caller can store the reason and leave in one statement;
// `fehler` may be null.
bool nein(QString* fehler, const QString& grund)
{
    if (fehler)
        *fehler = grund;
    return false;
}

// The web update's texts of the ZIP codes: the extraction table, without the archive's path.
QString zipText(int code) { return ZipFehlertext(ZipFehlertextVariante::WebUpdate, code, false, QString()); }
} // namespace

// --- work folder -------------------------------------------------------------------------

UpdateArbeitsordner::~UpdateArbeitsordner() { Entfernen(); }

bool UpdateArbeitsordner::Anlegen(const QString& programmordner, QString* fehler)
{
    // Gives up a folder from an earlier call, which would otherwise stay on the disk with its lock
    // open.
    Entfernen();
    QByteArray vorlage = QFile::encodeName(QDir(programmordner).filePath(QStringLiteral(".datora-update-XXXXXX")));
    // mkdtemp writes the real name over the six X in `vorlage`, so the path may be read from it
    // only afterwards. Creating the folder also shows whether the program folder is writable.
    if (!::mkdtemp(vorlage.data()))
        return nein(fehler, QStringLiteral("Der Programmordner \u201e") + QDir::toNativeSeparators(programmordner) +
                                QStringLiteral("\u201c ist nicht beschreibbar."));
    m_pfad = QFile::decodeName(vorlage);
    m_sperre = update::SperreNehmen(vorlage.toStdString());
    // The folder exists by now, so a failed lock or subfolder has to remove it again.
    if (m_sperre < 0 || !QDir(m_pfad).mkdir(QStringLiteral("neu"))) {
        Entfernen();
        return nein(fehler, QStringLiteral("Im Programmordner \u201e") + QDir::toNativeSeparators(programmordner) +
                                QStringLiteral("\u201c kann kein Arbeitsordner angelegt werden."));
    }
    return true;
}

void UpdateArbeitsordner::Entfernen()
{
    // The folder is deleted while the lock is still held. Resetting both members afterwards makes
    // a second call, such as the destructor's, do nothing instead of closing a descriptor number
    // that may belong to another file by then.
    if (!m_pfad.isEmpty())
        QDir(m_pfad).removeRecursively();
    if (m_sperre >= 0)
        ::close(m_sperre);
    m_pfad.clear();
    m_sperre = -1;
}

void UpdateArbeitsordner::Uebergeben()
{
    // Only the descriptor moves to the list; with both members reset, the destructor leaves the
    // folder alone. A caller that still needs the path must fetch it before this call.
    if (m_sperre >= 0)
        uebergebeneSperren() << m_sperre;
    m_sperre = -1;
    m_pfad.clear();
}

void UebergebeneArbeitsordnerFreigeben()
{
    // The list is emptied after closing, so that a second call does not close the same numbers
    // again.
    for (const int fd : uebergebeneSperren())
        ::close(fd);
    uebergebeneSperren().clear();
}

bool ProgrammordnerBeschreibbar(const QString& programmordner)
{
    // Really creates a work folder; the destructor of `probe` removes it on return.
    UpdateArbeitsordner probe;
    return probe.Anlegen(programmordner, nullptr);
}

// --- the package -------------------------------------------------------------------------

bool PaketPruefenUndBereitstellen(const QString& paket, const QString& arbeitsordner, const PaketErwartung& erwartung,
                                  UpdateManifest* manifestAus, QString* fehler, datora::zip::ZipListener* hoerer)
{
    using datora::zip::ZipLayer;
    const QString kontrolle = QDir(arbeitsordner).filePath(QStringLiteral("kontrolle"));
    const QString neu = QDir(arbeitsordner).filePath(QStringLiteral("neu"));
    // Every rejection goes through here: both subfolders are cleared and an empty "neu" is made
    // again, so no partly unpacked files remain and the work folder can take another attempt.
    auto abweisen = [&](const QString& grund) {
        QDir(kontrolle).removeRecursively();
        QDir(neu).removeRecursively();
        QDir().mkpath(neu);
        return nein(fehler, grund);
    };
    // The limit is 1073741824 bytes, and a package of exactly that size still passes. This tests
    // the archive file itself; the sum of the entry sizes is tested below, before anything is
    // unpacked.
    if (QFileInfo(paket).size() > kHoechstgroesse)
        return abweisen(QStringLiteral("Das Update-Paket ist zu gro\u00df."));

    ZipLayer zip;
    zip.Reset(arbeitsordner);
    zip.setListener(hoerer);
    zip.ArchivePath = paket;
    int code = 0;
    const QList<datora::zip::ZipEintrag> eintraege = zip.Entries(&code);
    if (code != 0)
        return abweisen(QStringLiteral("Das Update-Paket ist kein lesbares ZIP-Archiv:\r") + zipText(code));
    qint64 summe = 0;
    for (const datora::zip::ZipEintrag& e : eintraege) {
        summe += e.groesse;
        // One such entry rejects the whole package, even if the manifest does not list it.
        if (!e.zulaessig || !SichererPaketname(e.name))
            return abweisen(QStringLiteral("Das Update-Paket enth\u00e4lt einen unzul\u00e4ssigen Eintrag: \u201e") + e.name +
                            QStringLiteral("\u201c."));
    }
    if (summe > kHoechstgroesse)
        return abweisen(QStringLiteral("Das Update-Paket ist zu gro\u00df."));

    // 1. The signed manifest, before anything else of the package is unpacked.
    QDir().mkpath(kontrolle);
    const QString manifestDatei = QDir(kontrolle).filePath(QStringLiteral("manifest"));
    const QString signaturDatei = QDir(kontrolle).filePath(QStringLiteral("signatur"));
    for (const auto& [eintrag, datei] : {std::pair{kManifestEintrag, manifestDatei}, std::pair{kSignaturEintrag, signaturDatei}}) {
        code = zip.ExtractEntryTo(eintrag, datei);
        // This code gets its own text, for the manifest as for the signature; other codes are
        // reported as a damaged package.
        if (code == 11)
            return abweisen(QStringLiteral("Das Update-Paket ist nicht signiert."));
        if (code != 0)
            return abweisen(QStringLiteral("Das Update-Paket ist besch\u00e4digt:\r") + zipText(code));
    }
    const QByteArray manifestText = dateiLesen(manifestDatei);
    const QList<QByteArray> schluessel = signatur::VertrauteSchluessel();
    if (schluessel.isEmpty())
        return abweisen(QStringLiteral("Dieses Programm kennt keinen Schl\u00fcssel, mit dem Update-Pakete gepr\u00fcft werden k\u00f6nnen."));
    // The signature is checked over the bytes as read, and the same buffer goes to
    // UpdateManifest::Lesen afterwards. Reading the file again or changing the text in between
    // would break that link.
    if (!signatur::PruefenMitEinem(manifestText, dateiLesen(signaturDatei), schluessel))
        return abweisen(QStringLiteral("Die Signatur des Update-Pakets ist nicht g\u00fcltig. Das Paket stammt nicht vom Hersteller "
                                       "oder wurde ver\u00e4ndert."));
    QString grund;
    const std::optional<UpdateManifest> manifest = UpdateManifest::Lesen(manifestText, &grund);
    if (!manifest)
        return abweisen(grund);
    if (manifest->produkt.compare(erwartung.produkt, Qt::CaseInsensitive) != 0)
        return abweisen(QStringLiteral("Das Update-Paket ist f\u00fcr \u201e") + manifest->produkt + QStringLiteral("\u201c bestimmt, nicht f\u00fcr \u201e") +
                        erwartung.produkt + QStringLiteral("\u201c."));
    if (manifest->plattform != EigenePlattform())
        return abweisen(QStringLiteral("Das Update-Paket ist f\u00fcr die Plattform \u201e") + manifest->plattform +
                        QStringLiteral("\u201c bestimmt, dieses Programm l\u00e4uft unter \u201e") + EigenePlattform() +
                        QStringLiteral("\u201c."));
    // The version must be the same and, below, the release higher: with release 7 installed, a
    // package with 6 or 7 is refused and one with 8 accepted.
    if (manifest->version != erwartung.version)
        return abweisen(QStringLiteral("Das Update-Paket geh\u00f6rt zur Version %1; eingesetzt ist die Version %2.")
                            .arg(manifest->version)
                            .arg(erwartung.version));
    if (manifest->release <= erwartung.release)
        return abweisen(QStringLiteral("Das Update-Paket bringt das Release %1; eingesetzt ist bereits das Release %2.")
                            .arg(manifest->release)
                            .arg(erwartung.release));
    if (manifest->dateien.isEmpty())
        return abweisen(QStringLiteral("Das Update-Paket enth\u00e4lt keine Dateien."));

    // 2. Only the listed files, each checked against its hash. The layer checks every entry of
    // the archive (names, links, devices) before it writes anything.
    QStringList spec;
    // The quotes keep a name with spaces together, since the names are joined with spaces.
    for (const ManifestDatei& d : manifest->dateien)
        spec << QLatin1Char('"') + d.name + QLatin1Char('"');
    zip.Mode = ZipLayer::Entpacken;
    zip.TargetFolder = neu;
    zip.FileSpec = spec.join(QLatin1Char(' '));
    code = zip.Extract();
    if (code != 0)
        return abweisen(QStringLiteral("Ein Fehler ist beim Entpacken der heruntergeladenen Datei aufgetreten!\r\rNr: %1\r").arg(code) +
                        zipText(code) + (zip.lastErrorDetail().isEmpty() ? QString() : QStringLiteral(" (") + zip.lastErrorDetail() + QLatin1Char(')')));
    for (const ManifestDatei& d : manifest->dateien) {
        const QString pfad = QDir(neu).filePath(d.name);
        const QFileInfo info(pfad);
        bool ok = false;
        // isFile follows links, hence the separate test for them. The hash call must stand before
        // !ok, because it is what sets ok.
        if (!info.isFile() || info.isSymLink() || info.size() != d.groesse || dateiHash(pfad, &ok) != d.sha256 || !ok)
            return abweisen(QStringLiteral("Die Datei \u201e") + d.name +
                            QStringLiteral("\u201c im Update-Paket stimmt nicht mit ihrer Pr\u00fcfsumme \u00fcberein."));
    }
    // Whatever else matched the names (in another case) does not stay.
    QDirIterator it(neu, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        // The path is taken relative to "neu", because that is how the manifest names its files.
        if (!manifest->datei(QDir(neu).relativeFilePath(pfad)))
            QFile::remove(pfad);
    }
    QDir(kontrolle).removeRecursively();
    // Written only on success; after a rejection the caller's manifest is unchanged.
    if (manifestAus)
        *manifestAus = *manifest;
    return true;
}

// --- the installer -----------------------------------------------------------------------

QString Installationsprogramm()
{
    if (!installationsprogrammPfad().isEmpty())
        return installationsprogrammPfad();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("datora-update"));
}

void InstallationsprogrammSetzen(const QString& pfad) { installationsprogrammPfad() = pfad; }

// Zero or a negative number falls back to this process.
qint64 WarteProzess() { return warteProzess() > 0 ? warteProzess() : QCoreApplication::applicationPid(); }

void WarteProzessSetzen(qint64 pid) { warteProzess() = pid; }

bool InstallationsprogrammStarten(const QString& arbeitsordner, const QString& programmordner, const UpdateManifest& manifest,
                                  QString* fehler)
{
    const QString programm = Installationsprogramm();
    if (!QFileInfo(programm).isExecutable())
        return nein(fehler, QStringLiteral("Das Installationsprogramm \u201e") + QDir::toNativeSeparators(programm) +
                                QStringLiteral("\u201c fehlt."));
    QStringList args = {QStringLiteral("--warten"), QString::number(WarteProzess()), QStringLiteral("--ziel"), programmordner,
                        QStringLiteral("--arbeit"), arbeitsordner};
    if (!manifest.setup.isEmpty())
        args << QStringLiteral("--setup") << manifest.setup;
    // Each file adds four arguments: the switch, the name, the mode in octal (493 becomes "755")
    // and the hash in hex. The installer has to read them in this order.
    for (const ManifestDatei& d : manifest.dateien)
        args << QStringLiteral("--datei") << d.name << QString::number(d.modus, 8) << QString::fromLatin1(d.sha256.toHex());
    QProcess prozess;
    prozess.setProgram(programm);
    prozess.setArguments(args);
    prozess.setWorkingDirectory(programmordner);
    prozess.setStandardInputFile(QProcess::nullDevice());
    prozess.setStandardOutputFile(QProcess::nullDevice());
    // The detached installer goes on after this program has ended, so its error output goes to a
    // file in the work folder.
    prozess.setStandardErrorFile(QDir(arbeitsordner).filePath(QStringLiteral("fehlerausgabe")));
    // Success means only that the installer was started, not that the update is installed.
    if (!prozess.startDetached())
        return nein(fehler, QStringLiteral("Das Installationsprogramm konnte nicht gestartet werden."));
    return true;
}

int UpdateResteAufraeumen(const QString& programmordner)
{
    // Without an existing folder there is nothing to clean up. Otherwise the result is the
    // zurueckgenommen value of the cleanup.
    if (programmordner.isEmpty() || !QFileInfo(programmordner).isDir())
        return 0;
    return update::NachStartAufraeumen(QFile::encodeName(programmordner).toStdString()).zurueckgenommen;
}
