#pragma once
// Applies a staged update to the program folder once the program has ended, and takes it back
// when anything fails. Plain C++ and POSIX, so that the installer needs nothing of Qt.
//
// The work folder (".datora-update-XXXXXX" inside the program folder, mode 0700) holds:
//   neu/<name>   the verified files, as they are to be installed
//   sperre       locked (flock) by whoever works with the folder: the program while it stages,
//                the installer while it installs; an unlocked folder belongs to no one
//   journal      one line per step, written and synced before the step: "ersetzt <name>"
//                (the old file moves to <name>.old), "neu <name>" (no old file), then "fertig"
//                or "zurueckgenommen"
//   protokoll    what the installer did, for the user's support
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace update {

struct Datei {
    std::string name; // relative, "/" separated, already checked
    unsigned modus = 0644;
    std::string sha256; // lower-case hexadecimal
};

struct Auftrag {
    pid_t warten = 0;            // the program's process; nothing happens while it runs
    int fristSekunden = 600;     // how long to wait for it
    std::filesystem::path ziel;  // program folder
    std::filesystem::path arbeit;
    std::string setup;           // installer among the files: run instead of replacing files
    std::vector<Datei> dateien;
    int schrittpauseMs = 0;      // pause after each step (tests kill the installer half-way)
};

enum Ergebnis : int { Erfolg = 0, FalscherAufruf = 2, Zeitablauf = 3, Fehlgeschlagen = 4 };

// Runs the whole installation. Returns Zeitablauf when the program did not end in time (then
// nothing is changed and the work folder is removed) and Fehlgeschlagen when a step failed (then
// every step done is taken back).
Ergebnis Ausfuehren(const Auftrag& auftrag);
// Reads the arguments of the installer; false when they are incomplete.
bool AuftragLesen(int argc, char** argv, Auftrag& auftrag, std::string& fehler);

// What the next start of the program finds.
struct Aufraeumbericht {
    int zurueckgenommen = 0; // installations killed half-way, now taken back
    int abgeschlossen = 0;   // installations that ended, whose ".old" files are removed
};
// Looks at every unlocked work folder in the program folder: takes back an installation that
// did not end, removes the ".old" files of one that ended, and removes the folder.
Aufraeumbericht NachStartAufraeumen(const std::filesystem::path& programmordner);

// Takes the lock of a work folder; -1 when someone else holds it. Close the descriptor to
// release it.
int SperreNehmen(const std::filesystem::path& arbeit);

// The SHA-256 of a file in lower-case hexadecimal; empty when it cannot be read.
std::string Sha256Datei(const std::filesystem::path& pfad);

} // namespace update
