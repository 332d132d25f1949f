#pragma once
// The version file on the update server: version and release of the newest release, the name
// of its package, the release notes and two flags. windows-1252 text; each key counts only at
// the start of a line (blanks before it allowed, case ignored), and only its first line; the
// lines between "ReleaseHinweiseStart:" and "ReleaseHinweiseEnde:" are notes, never keys.
//
//   Version: 7
//   Release: 9
//   ReleaseDatei: datora709.zip
//   ReleaseHinweiseStart:
//   - Fehlerbehebungen
//   ReleaseHinweiseEnde:
//   SetupNeu:
//   Folgeversion:
#include <QString>

struct Versionsangaben {
    bool versionGefunden = false;
    QString version; // the number as text ("07" gives "7"); empty when the value is none
    bool releaseGefunden = false;
    QString release;
    bool hinweiseGefunden = false; // start and end key both there
    QString hinweise;
    bool releaseDateiGefunden = false;
    QString releaseDatei; // a bare ".zip" file name, else empty
    bool folgeversion = false;
    bool setupNeu = false;
};

Versionsangaben VersionsdateiAuswerten(const QString& text);

// The whole file read as windows-1252; a missing or unreadable file gives the empty text.
QString DateiInhaltLesen(const QString& pfad);

// A package name the server may give: a plain file name ending in ".zip", with no folder,
// drive, parent reference or control character.
bool PaketnameGueltig(const QString& name);
