#pragma once
// The manifest of an update package: which product, platform, version and release it holds,
// and each file with its SHA-256 and mode. The package (a ZIP archive) carries the manifest
// and a detached signature over its exact bytes; only what the signed manifest lists, with the
// listed hash, is ever installed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Names of the two control entries in the package.
inline const QString kManifestEintrag = QStringLiteral("datora-update.manifest");
inline const QString kSignaturEintrag = QStringLiteral("datora-update.sig");

struct ManifestDatei {
    QString name;       // relative path inside the program folder, "/" separated
    QByteArray sha256;  // 32 bytes
    int modus = 0644;   // permission bits; only 0644 and 0755 are accepted
    qint64 groesse = 0;
};

struct UpdateManifest {
    QString produkt;
    QString plattform;
    int version = 0;
    int release = 0;
    // In a package that needs a new setup: the listed file that is run as the installer.
    QString setup;
    QList<ManifestDatei> dateien;

    QByteArray alsText() const;
    // Reads a manifest; nullopt with a German reason when it is malformed (an unsafe file
    // name, a bad hash or mode, a setup that is not listed, a name listed twice).
    static std::optional<UpdateManifest> Lesen(const QByteArray& text, QString* fehler);
    const ManifestDatei* datei(const QString& name) const;
};

// The platform this build runs on, as packages name it ("linux-x86_64").
QString EigenePlattform();
// A name a package may install: a relative path of plain parts (no "", ".", "..", no
// backslash, colon, quote, wildcard or control character, not absolute, not inside the update's own work folders).
bool SichererPaketname(const QString& name);
