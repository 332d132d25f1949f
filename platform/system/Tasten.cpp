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

Qt::Key qtTaste(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return Qt::Key(Qt::Key_0 + (vk - '0'));
    if (vk >= 112 && vk <= 127)
        return Qt::Key(Qt::Key_F1 + (vk - 112));
    switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 19: return Qt::Key_Pause;
    case 20: return Qt::Key_CapsLock;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 42:
    case 44: return Qt::Key_Print;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 144: return Qt::Key_NumLock;
    case 145: return Qt::Key_ScrollLock;
    default: return Qt::Key_unknown;
    }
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

int modifikatorBit(int vk) { return vk == 16 ? TasteShift : vk == 17 ? TasteCtrl : vk == 18 ? TasteAlt : 0; }
} // namespace

void TastenEmpfaengerSetzen(TastenEmpfaenger e) { empfaenger() = std::move(e); }

void TastenEreignisZustellen(const TastenEreignis& e)
{
    const int bit = modifikatorBit(e.vk);
    if (bit) {
        if (e.gedrueckt)
            gehalteneModifikatoren() |= bit;
        else
            gehalteneModifikatoren() &= ~bit;
    }
    QWidget* ziel = QApplication::focusWidget();
    if (!ziel)
        return;
    Qt::Key taste = qtTaste(e.vk);
    if (taste == Qt::Key_unknown && e.text.isEmpty())
        return;
    if (taste == Qt::Key_unknown)
        taste = Qt::Key(e.text.at(0).toUpper().unicode());
    const Qt::KeyboardModifiers mods = qtModifikatoren(gehalteneModifikatoren());
    if (taste == Qt::Key_Tab && (mods & Qt::ShiftModifier))
        taste = Qt::Key_Backtab;
    QString text = e.text;
    if (text.isEmpty() && (taste == Qt::Key_Return || taste == Qt::Key_Tab || taste == Qt::Key_Backspace))
        text = taste == Qt::Key_Return ? QStringLiteral("\r") : taste == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\b");
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        text.clear();
    QKeyEvent ereignis(e.gedrueckt ? QEvent::KeyPress : QEvent::KeyRelease, taste, mods, text);
    QCoreApplication::sendEvent(ziel, &ereignis);
}

void TasteSenden(int vk, int m, int anzahl, const QString& text)
{
    if (anzahl < 1)
        return;
    static const int reihenfolge[3] = {16, 17, 18};
    for (int vkMod : reihenfolge)
        if (m & modifikatorBit(vkMod))
            zustellen({vkMod, true, QString()});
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
