#pragma once
// Small services of the desktop: the hourglass, yielding to the event loop, the help file.
#include <QString>

// Geometry in stored values and definition files is in twips: 15 to one logical pixel.
inline constexpr int kTwipsProPixel = 15;

void SanduhrAn();
void SanduhrAus();
// Lets the event loop handle what is pending (paints, queued events).
void DoEvents();

// The application's help file (an HTML page here); empty when none is set.
QString HilfeDatei();
void HilfeDateiSetzen(const QString& pfad);
// Opens the help file in the desktop's browser; shows a German message when there is none.
void HilfeZeigen(int kontextId = 0);

// Installs Qt's German translations, so that standard buttons read "Ja", "Nein", "Abbrechen".
void DeutscheUebersetzungLaden();
