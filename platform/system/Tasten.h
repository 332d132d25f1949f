#pragma once
// Simulated keystrokes for the focused widget, in the terms of Windows virtual-key codes
// (8 Backspace, 9 Tab, 13 Enter, 16 Shift, 17 Ctrl, 18 Alt, 112-127 F1-F16, ...).
// Each key goes as a press and a release to QApplication::focusWidget(); a test may install a
// receiver that records the events instead.
#include <QList>
#include <QString>
#include <Qt>
#include <functional>

enum TastenModifikator { TasteShift = 1, TasteCtrl = 2, TasteAlt = 4 };

struct TastenEreignis {
    int vk = 0;          // virtual-key code
    bool gedrueckt = true;
    QString text;        // the character typed, when the key types one
    bool operator==(const TastenEreignis& o) const { return vk == o.vk && gedrueckt == o.gedrueckt && text == o.text; }
};

using TastenEmpfaenger = std::function<void(const TastenEreignis&)>;
// Installs a receiver for the events (tests); an empty one sends to the focus widget again.
void TastenEmpfaengerSetzen(TastenEmpfaenger empfaenger);

// Press and release one key with the modifiers held around it, `anzahl` times.
void TasteSenden(int vk, int modifikatoren, int anzahl, const QString& text = QString());
// The virtual-key code that types a character (windows-1252 code) on a German keyboard; the
// shift state it needs is ORed into *modifikatoren. 0 when no key types it (the character is
// then sent as text alone).
int TastencodeVonCode(int code, int* modifikatoren);
// Sends the press and release to the focus widget as Qt key events.
void TastenEreignisZustellen(const TastenEreignis& ereignis);

// Qt's keys and the virtual-key codes, both ways: A-Z and 0-9 are their own codes, F1-F24 are
// 112-135; Tab and Backtab are both 9, Return and Enter both 13. 0 / Qt::Key_unknown for keys
// without a counterpart.
int VirtuellerTastencode(int qtTaste);
Qt::Key QtTasteVonTastencode(int vk);
// Shift state of a key or mouse event: 1 Shift, 2 Ctrl, 4 Alt.
int UmschaltCode(Qt::KeyboardModifiers modifikatoren);
// Mouse buttons: 1 left, 2 right, 4 middle; several held buttons are ORed.
int MausKnopfCode(Qt::MouseButtons knoepfe);
