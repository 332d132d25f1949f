#pragma once
// Simulated keystrokes for the focused control: Tab after Enter, Alt+Down to open a list, a
// chosen value typed character by character, and key texts in brace notation ("%{Down}",
// "{DELETE}", "{DOWN 3}", "+(ab)", "{65}") with the German names STRG, UMSCHALT, UMSCH.
#include "Tasten.h"

#include <QString>

bool TabTasteSenden();
int TastencodeVonZeichen(const QString& zeichen, int& modifikatoren);
void ZeichenSenden(const QString& zeichen, int modifikatoren, int anzahl);
void TextSenden(const QString& text, int modifikatoren);
void TastenSenden(const QString& tastentext);
