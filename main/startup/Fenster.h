#pragma once
// The program's loaded windows in load order, and the shared window procedures: fonts,
// positions, activation by F11 and the position of a popup beside a control.
//
// Every window of the program registers itself when it loads (FensterAnmelden in its
// constructor); it leaves the register when it is destroyed or unloaded (FensterEntladen).
// A window shown inside the main window's MDI area is registered as its own widget (not the
// sub-window frame); its position is that of the frame.
#include <QList>
#include <QString>

class QWidget;

void FensterAnmelden(QWidget* fenster);
// The loaded windows, in load order; position 0 is the main window.
QList<QWidget*> GeladeneFenster();
// Unloads one window as the user's close would (its own close handling may refuse); true when
// it has gone. While it runs, the window carries the property kEntladenDurchProgramm, so its
// close handling can tell the program's unloading from the user's close box.
bool FensterEntladen(QWidget* fenster);
inline constexpr const char* kEntladenDurchProgramm = "EntladenDurchProgramm";

// Gives every control of the window the program-wide window font; toolbars keep theirs.
void SchriftartenZuweisen(QWidget* fenster);
// Saves (speichern true) or restores the window's position under its class name (objectName).
// With nothing stored, the window goes to the top-left corner (obenLinks) or is centred over
// the main window. A restored rectangle that lies off the screen is moved onto it.
void FensterPosition(QWidget* fenster, bool speichern, bool obenLinks = false);
// A window whose controls stand at fixed coordinates, its panels sharing a new size among their
// children: grows it, keeping its centre and within the screen, until the text of each label,
// button, check and option box fits at the font it has now (a larger window font).
void FensterAnSchriftAnpassen(QWidget* fenster);
// A window whose rectangle lies wholly outside the screen (or its MDI area), as one saved on a
// screen that is gone, is moved into sight; its size is kept where it fits.
void InSichtBringen(QWidget* fenster);
// Gives the focus to the next loaded window after the caller (never the main window).
void FensterAktivieren(QWidget* fenster);
// Screen position in twips for a popup beside (below, or centred over) the control.
void PopupPositionieren(QWidget* fenster, QWidget* steuerelement, int& x, int& y, bool zentriert);
