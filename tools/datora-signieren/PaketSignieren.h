#pragma once
// Makes a signed update package: a ZIP archive of the files of a folder, with the manifest
// that lists them (SHA-256, mode, size) and the detached Ed25519 signature over it.
#include "UpdateManifest.h"

#include <QString>

struct PaketAngaben {
    QString produkt = QStringLiteral("Datora");
    QString plattform; // empty: this build's platform
    int version = 0;
    int release = 0;
    QString setup; // a file of the folder that installs a new setup
};

// Every file below the folder goes into the package under its relative name; executable files
// get mode 0755, the others 0644. False with a reason when anything fails.
bool PaketErstellen(const QString& ordner, const PaketAngaben& angaben, const QByteArray& geheimerSchluessel,
                    const QString& paket, QString* fehler);

// The manifest for the files of a folder, without writing anything.
UpdateManifest ManifestFuerOrdner(const QString& ordner, const PaketAngaben& angaben);
