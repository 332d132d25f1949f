/*
 * Plays simulated keystrokes and converts between virtual-key codes, characters and Qt's keys.
 * TasteSenden splits a keystroke into press and release events; each goes to the installed
 * receiver or, without one, to TastenEreignisZustellen, which sends a QKeyEvent to the focus
 * widget. The held modifiers are shared state that lasts between calls, so each modifier press
 * needs its release. The conversion functions further down do not touch that state.
 */
#include "Tasten.h"

#include "Dateien.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
TastenEmpfaenger& empfaenger()
{
    static TastenEmpfaenger e;
    return e;
}
int& gehalteneModifikatoren()
{
    static int m = 0;
    return m;
}

void zustellen(const TastenEreignis& e)
{
    if (empfaenger())
        empfaenger()(e);
    else
        TastenEreignisZustellen(e);
}

Qt::KeyboardModifiers qtModifikatoren(int m)
{
    Qt::KeyboardModifiers q;
    if (m & TasteShift)
        q |= Qt::ShiftModifier;
    if (m & TasteCtrl)
        q |= Qt::ControlModifier;
    if (m & TasteAlt)
        q |= Qt::AltModifier;
    return q;
}

// The 0 for other keys also serves as the test for "not a modifier".
int modifikatorBit(int vk) { return vk == 16 ? TasteShift : vk == 17 ? TasteCtrl : vk == 18 ? TasteAlt : 0; }
} // namespace

void TastenEmpfaengerSetzen(TastenEmpfaenger e) { empfaenger() = std::move(e); }

void TastenEreignisZustellen(const TastenEreignis& e)
{
    const int bit = modifikatorBit(e.vk);
    // Done before the focus check, so the held state stays right even when no widget has the
    // focus. A Shift press thus already carries Shift, and its release no longer does.
    if (bit) {
        if (e.gedrueckt)
            gehalteneModifikatoren() |= bit;
        else
            gehalteneModifikatoren() &= ~bit;
    }
    QWidget* ziel = QApplication::focusWidget();
    if (!ziel)
        return;
    Qt::Key taste = QtTasteVonTastencode(e.vk);
    if (taste == Qt::Key_unknown && e.text.isEmpty())
        return;
    // A key without a Qt counterpart is named by its first character in upper case: "ä" (0xE4)
    // gives key 0xC4. The whole text is still sent.
    if (taste == Qt::Key_unknown)
        taste = Qt::Key(e.text.at(0).toUpper().unicode());
    const Qt::KeyboardModifiers mods = qtModifikatoren(gehalteneModifikatoren());
    // Qt reports Shift+Tab as Backtab, and widgets look for that key to move the focus backwards.
    if (taste == Qt::Key_Tab && (mods & Qt::ShiftModifier))
        taste = Qt::Key_Backtab;
    QString text = e.text;
    if (text.isEmpty() && (taste == Qt::Key_Return || taste == Qt::Key_Tab || taste == Qt::Key_Backspace))
        text = taste == Qt::Key_Return ? QStringLiteral("\r") : taste == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\b");
    // Ctrl+C must arrive as the key C without text, or an input field could take it for a typed
    // letter.
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        text.clear();
    QKeyEvent ereignis(e.gedrueckt ? QEvent::KeyPress : QEvent::KeyRelease, taste, mods, text);
    // sendEvent returns only after the event is handled, so the event may live on the stack. If a
    // press moves the focus, the release goes to the new focus widget.
    QCoreApplication::sendEvent(ziel, &ereignis);
}

// Modifiers are pressed once around all repeats and released in reverse. 65 with Shift and Ctrl,
// twice, gives 16 down, 17 down, 65 down, up, down, up, 17 up, 16 up.
void TasteSenden(int vk, int m, int anzahl, const QString& text)
{
    if (anzahl < 1)
        return;
    static const int reihenfolge[3] = {16, 17, 18};
    for (int vkMod : reihenfolge)
        if (m & modifikatorBit(vkMod))
            zustellen({vkMod, true, QString()});
    // Code 0 is sent only when there is text to carry. For a code outside 0 to 255 just the
    // modifiers go down and up.
    if (vk >= 0 && vk <= 255 && (vk != 0 || !text.isEmpty())) {
        for (int i = 0; i < anzahl; ++i) {
            zustellen({vk, true, text});
            zustellen({vk, false, text});
        }
    }
    for (int i = 2; i >= 0; --i)
        if (m & modifikatorBit(reihenfolge[i]))
            zustellen({reihenfolge[i], false, QString()});
}

// Only the low byte of the code counts. 'a' (97) gives 65, 'A' gives 65 with Shift, and '/' gives
// 55, the digit 7, with Shift. The shift state is ORed in and never cleared, so the caller must
// start *m with a known value; m may be null.
int TastencodeVonCode(int code, int* m)
{
    code &= 0xFF;
    int shift = 0;
    int vk = 0;
    if (code >= 'a' && code <= 'z')
        vk = code - 32;
    else if (code >= 'A' && code <= 'Z') {
        vk = code;
        shift = TasteShift;
    } else if (code >= '0' && code <= '9')
        vk = code;
    else {
        // A German keyboard: the characters on the shifted digit row and the common symbols.
        struct Belegung { char zeichen; int vk; int shift; };
        static const Belegung tabelle[] = {
            {' ', 32, 0},  {'\r', 13, 0}, {'\t', 9, 0},   {'\b', 8, 0},   {'!', '1', 1},  {'"', '2', 1},
            {'$', '4', 1}, {'%', '5', 1}, {'&', '6', 1},  {'/', '7', 1},  {'(', '8', 1},  {')', '9', 1},
            {'=', '0', 1}, {'?', 219, 1}, {'+', 187, 0},  {'*', 187, 1},  {'#', 191, 0},  {'\'', 191, 1},
            {',', 188, 0}, {';', 188, 1}, {'.', 190, 0},  {':', 190, 1},  {'-', 189, 0},  {'_', 189, 1},
            {'<', 226, 0}, {'>', 226, 1}, {'^', 220, 0},
        };
        // The cast keeps the comparison right where char is signed.
        for (const Belegung& b : tabelle)
            if (static_cast<unsigned char>(b.zeichen) == code) {
                vk = b.vk;
                shift = b.shift ? TasteShift : 0;
            }
        static const struct { int code; int vk; int shift; } umlaute[] = {
            {0xE4, 222, 0}, {0xC4, 222, 1}, {0xF6, 192, 0}, {0xD6, 192, 1}, {0xFC, 186, 0}, {0xDC, 186, 1}, {0xDF, 219, 0}, {0xA7, '3', 1},
        };
        for (const auto& u : umlaute)
            if (u.code == code) {
                vk = u.vk;
                shift = u.shift ? TasteShift : 0;
            }
    }
    if (m)
        *m |= shift;
    return vk;
}

namespace {
// Both lookups scan from the top: 9 gives Key_Tab because that pair precedes Backtab, yet Backtab
// still gives 9. Key_Print gives 44, not 42, for the same reason.
struct TastenPaar {
    int vk;
    Qt::Key taste;
};
// Keys outside the letter, digit and function-key ranges. The first pair of a code or key wins
// in each direction.
constexpr TastenPaar tastenPaare[] = {
    {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},        {9, Qt::Key_Backtab},     {13, Qt::Key_Return},
    {13, Qt::Key_Enter},    {16, Qt::Key_Shift},     {17, Qt::Key_Control},    {18, Qt::Key_Alt},
    {19, Qt::Key_Pause},    {20, Qt::Key_CapsLock},  {27, Qt::Key_Escape},     {32, Qt::Key_Space},
    {33, Qt::Key_PageUp},   {34, Qt::Key_PageDown},  {35, Qt::Key_End},        {36, Qt::Key_Home},
    {37, Qt::Key_Left},     {38, Qt::Key_Up},        {39, Qt::Key_Right},      {40, Qt::Key_Down},
    {44, Qt::Key_Print},    {42, Qt::Key_Print},     {45, Qt::Key_Insert},     {46, Qt::Key_Delete},
    {144, Qt::Key_NumLock}, {145, Qt::Key_ScrollLock},
};
} // namespace

Qt::Key QtTasteVonTastencode(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return Qt::Key(Qt::Key_0 + (vk - '0'));
    // 116 gives F1 + 4, which is F5.
    if (vk >= 112 && vk <= 135)
        return Qt::Key(Qt::Key_F1 + (vk - 112));
    for (const auto& p : tastenPaare)
        if (p.vk == vk)
            return p.taste;
    return Qt::Key_unknown;
}

int VirtuellerTastencode(int taste)
{
    // Qt's letter and digit keys have the same numbers as the virtual-key codes, so they pass
    // unchanged.
    if (taste >= Qt::Key_A && taste <= Qt::Key_Z)
        return taste;
    if (taste >= Qt::Key_0 && taste <= Qt::Key_9)
        return taste;
    if (taste >= Qt::Key_F1 && taste <= Qt::Key_F24)
        return 112 + (taste - Qt::Key_F1);
    for (const auto& p : tastenPaare)
        if (p.taste == taste)
            return p.vk;
    return 0;
}

// The bits agree with TastenModifikator, so the result can be passed to TasteSenden.
int UmschaltCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int MausKnopfCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
