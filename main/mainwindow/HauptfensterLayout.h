#pragma once
// The designed layout of the main window's menus, main toolbar and status band: what the window
// shows before a layout file has been saved, and what the customisation dialog resets to.
class ActiveBar2;

// Band names the program addresses.
inline constexpr const char* kBandMenueleiste = "Men\u00fcleiste";
inline constexpr const char* kBandDatei = "Datei";
inline constexpr const char* kBandBearbeiten = "Bearbeiten";
inline constexpr const char* kBandAnsicht = "Ansicht";
inline constexpr const char* kBandFenster = "Fenster";
inline constexpr const char* kBandHilfe = "mi?";
inline constexpr const char* kBandHauptleiste = "mtbHauptleiste";
inline constexpr const char* kBandStatus = "msb";
inline constexpr const char* kBandAnpassenText = "mpAnpassenText";
inline constexpr const char* kBandAnpassenGroesse = "mpAnpassenGr\u00f6\u00dfe";
inline constexpr const char* kBandMdiListe = "MDIListe";
inline constexpr const char* kBandPopup = "miPopup";

// Builds the bands and tools of ActiveBar21 as designed.
void HauptfensterLayoutAufbauen(ActiveBar2& leiste);
// A layout saved by an earlier version keeps the menu captions of its day: "Fenster" and "?"
// get the access keys they have since (a caption of the user's own stays as it is).
void AlteMenuetitelNachfuehren(ActiveBar2& leiste);
