#pragma once
// The window toolbar builder of the data and design windows, and the tooltips of the record
// navigator.
//
// A toolbar definition is a text of entries separated by "|"; each entry has up to six fields
// separated by ";": name (the command the window's tool-click handler receives), caption ("&"
// before the access key; empty: the name), icon name (empty: the name), tooltip, shortcuts
// (separated by ",", written "Control+Shift+T", "Alt+Z", "F9", ...) and the digits of the
// function-bar modes in which the tool is visible (empty: every mode). An empty entry is a
// separator; every entry gets the identifier of its position, counted from 1.
#include <QString>
#include <QtGlobal>

class ABTool;
class ActiveBar2;
class QWidget;
class SSDBData;

// The last tool that the builder created.
extern ABTool* gToolObjekt;

// Band and tool names and identifiers that the windows address.
inline const QString kBandMaskenfunktionen = QStringLiteral("Maskenfunktionen");
inline const QString kBandVideoleiste = QStringLiteral("Videoleiste");
inline const QString kBandStatusleiste = QStringLiteral("Statusleiste");
inline const QString kToolTrennlinie = QStringLiteral("Trennlinie");
inline const QString kToolVideo = QStringLiteral("Video");
inline const QString kToolHilfstext = QStringLiteral("Hilfstext");
inline constexpr int kToolIdVideo = 7100;
inline constexpr int kToolIdHilfstext = 7200;

// Builds the bands of a window's toolbar: "Maskenfunktionen" from the definition (visible when
// the function-bar mode is above 0), "Videoleiste" hosting the navigator when the navigation-bar
// mode is above 0, and "Statusleiste" with the text tool "Hilfstext" when status is true. The
// bands dock at the top when `oben` is true, else at the bottom. Icon size, caption position and
// font follow gIconFensterToolbarKlein, gIconFensterToolbarTextanzeige and gMenueSchrift. A
// missing icon or a shortcut text that names no key leaves that part out; the rest is built.
void SymbolleisteAufbauen(ActiveBar2& toolbar, QWidget* navigator, qint16 funktionsleistenModus, bool oben,
                          qint16 navigationsleistenModus, const QString& definition, bool status);

// Sets the navigator's tooltip for the button at (x, y), in the navigator's coordinates as its
// mouse-move signal delivers them. Parts without a button clear it; unknown codes leave it.
void NavigationsTexte(SSDBData& navigator, float x, float y);
// The tooltip of a navigator code; *bekannt false for codes that leave the tooltip unchanged.
QString NavigationsText(int code, bool* bekannt);
