#pragma once
// Small services of the desktop: the hourglass, yielding to the event loop, the help file.
#include <QString>

// Geometry in stored values and definition files is in twips: 15 to one logical pixel.
inline constexpr int kTwipsProPixel = 15;

void SanduhrAn();
void SanduhrAus();
// Lets the event loop handle what is pending (paints, queued events).
void DoEvents();

// The application's help file (an HTML page here); empty when none is set. Once it is set,
// F1 in any window opens that window's help page.
QString HilfeDatei();
void HilfeDateiSetzen(const QString& pfad);
// Opens the help window at the topic of a context number (0: the contents); shows a German
// message when there is no help file.
void HilfeZeigen(int kontextId = 0);
// Opens the help window at the page of a window (the innermost one of the widget and its
// parents that has a page, by name); the contents when none has.
class QWidget;
void HilfeFuerFensterZeigen(const QWidget* fenster);
// Opens the help window at the page of a context number, else at the page of a name (a tool's
// or window's), else at the contents (what's-this help on a tool gives both).
void HilfeThemaZeigen(int kontextId, const QString& thema);
// Opens the help window on its search page.
void HilfeSucheZeigen(const QString& text = QString());

// Installs Qt's German translations, so that standard buttons read "Ja", "Nein", "Abbrechen".
void DeutscheUebersetzungLaden();
