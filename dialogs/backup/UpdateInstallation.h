#pragma once
// The installation side of the web update: a private work folder on the program folder's file
// system, the check of a downloaded package (signature, product, platform, version, every
// file's hash and name), the staging of exactly the listed files, and the start of the
// installer datora-update, which applies them after the program has ended.
#include "UpdateManifest.h"

#include <QString>

namespace datora::zip {
class ZipListener;
}

// A work folder ".datora-update-XXXXXX" (mode 0700) inside the program folder, locked while
// this program works with it. Destroying the object removes the folder, unless it was handed
// to the installer: then the lock stays until the program ends.
class UpdateArbeitsordner {
public:
    UpdateArbeitsordner() = default;
    ~UpdateArbeitsordner();
    UpdateArbeitsordner(const UpdateArbeitsordner&) = delete;
    UpdateArbeitsordner& operator=(const UpdateArbeitsordner&) = delete;

    // False with a German reason when the program folder cannot take it (not writable).
    bool Anlegen(const QString& programmordner, QString* fehler);
    QString Pfad() const { return m_pfad; }
    bool Angelegt() const { return !m_pfad.isEmpty(); }
    void Entfernen();
    // The installer has the folder now; it is no longer removed here.
    void Uebergeben();

private:
    QString m_pfad;
    int m_sperre = -1;
};

// What the package must be to be installed here.
struct PaketErwartung {
    QString produkt;
    int version = 0; // the installed major version: the package must have the same
    int release = 0; // the installed release: the package must be newer
};

// Checks the package (a ZIP archive) and stages its listed files into <arbeitsordner>/neu.
// Nothing is written anywhere else. On any failure, false with a German reason, and the
// folder holds nothing of the package's files.
bool PaketPruefenUndBereitstellen(const QString& paket, const QString& arbeitsordner, const PaketErwartung& erwartung,
                                  UpdateManifest* manifest, QString* fehler, datora::zip::ZipListener* hoerer = nullptr);

// Starts datora-update for the staged files, detached; it waits for this program to end.
bool InstallationsprogrammStarten(const QString& arbeitsordner, const QString& programmordner,
                                  const UpdateManifest& manifest, QString* fehler);

// The installer of this build (beside the program), and the process it waits for (this one).
QString Installationsprogramm();
void InstallationsprogrammSetzen(const QString& pfad); // tests; empty: the default
qint64 WarteProzess();
void WarteProzessSetzen(qint64 pid);                  // tests; 0: this process

// Releases the locks of the work folders handed to the installer, which waits for them: the
// program's end does it; tests call it where the program would end.
void UebergebeneArbeitsordnerFreigeben();

// At start: finishes or takes back what an earlier installation left in the program folder.
// The number of installations taken back (to tell the user).
int UpdateResteAufraeumen(const QString& programmordner);

// Whether the user can write the program folder (else the update goes through the package
// manager). Tests can make it fail.
bool ProgrammordnerBeschreibbar(const QString& programmordner);
