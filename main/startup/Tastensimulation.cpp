/*
 * Translates characters and key texts into calls of TasteSenden. TastenSenden reads a key text
 * from left to right, collects modifier signs and applies them to the next key, brace name or
 * group. Brace names are resolved by tasteAusName, while plain characters go through
 * ZeichenSenden, which looks up the key code and passes the character along with it. No state is
 * kept between calls.
 */
#include "Tastensimulation.h"

#include "Dateien.h"
#include "Oberflaeche.h"

#include <QHash>

namespace {
// Named keys; `gezaehlt` tells whether the name may carry a repeat count ({DOWN 3}).
struct BenannteTaste {
    // Windows virtual-key code, for example 46 for Delete.
    int vk;
    bool gezaehlt;
};

const QHash<QString, BenannteTaste>& tastenTabelle()
{
    // Keys must be in upper case, since tasteAusName converts the name before the lookup. BACK and
    // BS share code 8, but only BS takes a count: "{BS 3}" works, "{BACK 3}" sends nothing.
    static const QHash<QString, BenannteTaste> t = {
        {QStringLiteral("SHIFT"), {16, false}},   {QStringLiteral("UMSCHALT"), {16, false}},
        {QStringLiteral("UMSCH"), {16, false}},   {QStringLiteral("CTRL"), {17, false}},
        {QStringLiteral("STRG"), {17, false}},    {QStringLiteral("CONTROL"), {17, false}},
        {QStringLiteral("ALT"), {18, false}},     {QStringLiteral("BACKSPACE"), {8, true}},
        {QStringLiteral("BS"), {8, true}},        {QStringLiteral("BKSP"), {8, true}},
        {QStringLiteral("BACK"), {8, false}},     {QStringLiteral("BREAK"), {19, true}},
        {QStringLiteral("CAPSLOCK"), {20, true}}, {QStringLiteral("DELETE"), {46, true}},
        {QStringLiteral("DEL"), {46, true}},      {QStringLiteral("DOWN"), {40, true}},
        {QStringLiteral("END"), {35, true}},      {QStringLiteral("ENTER"), {13, true}},
        {QStringLiteral("~"), {13, true}},        {QStringLiteral("ESC"), {27, true}},
        {QStringLiteral("ESCAPE"), {27, true}},   {QStringLiteral("HOME"), {36, true}},
        {QStringLiteral("INSERT"), {45, true}},   {QStringLiteral("INS"), {45, true}},
        {QStringLiteral("LEFT"), {37, true}},     {QStringLiteral("NUMLOCK"), {144, true}},
        {QStringLiteral("PGDN"), {34, true}},     {QStringLiteral("PGUP"), {33, true}},
        {QStringLiteral("PRTSC"), {44, true}},    {QStringLiteral("RIGHT"), {39, true}},
        {QStringLiteral("SCROLLLOCK"), {145, true}}, {QStringLiteral("TAB"), {9, true}},
        {QStringLiteral("UP"), {38, true}},
    };
    return t;
}

// Resolves a brace name; returns false when it names no key. *text is set for a character.
bool tasteAusName(const QString& roh, int* vk, int* mods, int* anzahl, QString* text)
{
    QString name = roh.trimmed().toUpper();
    *anzahl = 1;
    bool gezaehlt = false;
    const qsizetype leer = name.indexOf(QLatin1Char(' '));
    // Splits "DOWN 3" into the name DOWN and the count 3. If no number follows the space, the name
    // stays whole and the count stays 1.
    if (leer > 0) {
        bool ok = false;
        const int n = name.mid(leer + 1).trimmed().toInt(&ok);
        if (ok) {
            *anzahl = n;
            gezaehlt = true;
            name = name.left(leer).trimmed();
        }
    }
    // Function keys are computed, not listed: F1 is 112, F5 is 116 and F16 is 127. They accept a
    // count too. Names such as F17 fall through to the table and are not found there.
    if (name.size() >= 2 && name.at(0) == QLatin1Char('F')) {
        bool ok = false;
        const int f = name.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 16) {
            *vk = 111 + f;
            return true;
        }
    }
    const auto it = tastenTabelle().constFind(name);
    if (it != tastenTabelle().constEnd()) {
        if (gezaehlt && !it->gezaehlt)
            return false;
        *vk = (gezaehlt && name == QStringLiteral("PRTSC")) ? 42 : it->vk;
        return true;
    }
    bool zahl = false;
    // A number in braces is a character code, not the digit itself: "{65}" stands for the
    // character with code 65. This has to follow the count split, so that "{65 3}" repeats it
    // three times.
    const int code = name.toInt(&zahl);
    if (zahl) {
        *vk = TastencodeVonCode(code, mods);
        *text = AnsiZeichen(code);
        return *vk != 0 || !text->isEmpty();
    }
    // Lets the characters with a special meaning be typed literally, as in "{+}" or "{%}". A count
    // is not accepted here, so "{+ 3}" names no key.
    if (!gezaehlt && roh.trimmed().size() == 1 && QStringLiteral("{}[]+^%").contains(roh.trimmed())) {
        *text = roh.trimmed();
        *vk = TastencodeVonCode(AnsiCode(text->at(0)), mods);
        return true;
    }
    return false;
}
} // namespace

// The result is false in every case and says nothing about whether the key arrived.
bool TabTasteSenden()
{
    TasteSenden(9, 0, 1);
    return false;
}

// Looks only at the first character. For empty text it returns 0 and leaves the modifiers as they
// are; otherwise TastencodeVonCode may change them.
int TastencodeVonZeichen(const QString& zeichen, int& modifikatoren)
{
    if (zeichen.isEmpty())
        return 0;
    return TastencodeVonCode(AnsiCode(zeichen.at(0)), &modifikatoren);
}

void ZeichenSenden(const QString& zeichen, int modifikatoren, int anzahl)
{
    if (zeichen.isEmpty())
        return;
    int m = modifikatoren;
    const int vk = TastencodeVonZeichen(zeichen, m);
    // The character goes along with the key code, so TasteSenden receives it even when the code is
    // 0.
    TasteSenden(vk, m, anzahl, zeichen.left(1));
}

// Signs have no special meaning here, unlike in TastenSenden: "+" is typed as a plus. Each
// character starts from the same modifiers.
void TextSenden(const QString& text, int modifikatoren)
{
    for (QChar z : text)
        ZeichenSenden(QString(z), modifikatoren, 1);
}

void TastenSenden(const QString& t)
{
    // Modifiers waiting for the next key. In "%{Down}" the percent sign sets Alt, the brace sends
    // key 40 with it, and the value returns to 0.
    int offen = 0;
    qsizetype i = 0;
    while (i < t.size()) {
        DoEvents();
        const QChar z = t.at(i);
        if (z == QLatin1Char('+') || z == QLatin1Char('^') || z == QLatin1Char('%')) {
            // Signs add up, so "+^a" sends a with Shift and Ctrl together.
            offen |= z == QLatin1Char('+') ? TasteShift : z == QLatin1Char('^') ? TasteCtrl : TasteAlt;
            ++i;
            continue;
        }
        if (z == QLatin1Char('~')) {
            TasteSenden(13, offen, 1);
            offen = 0;
            ++i;
            continue;
        }
        if (z == QLatin1Char('{')) {
            qsizetype schluss = t.indexOf(QLatin1Char('}'), i + 1);
            if (schluss < 0)
                return;
            QString name = t.mid(i + 1, schluss - i - 1);
            if (name.trimmed().isEmpty() && schluss + 1 < t.size() && t.at(schluss + 1) == QLatin1Char('}')) {
                name = QStringLiteral("}");
                ++schluss; // "{}}" names the closing brace and goes on behind it
            }
            int vk = 0, mods = offen, anzahl = 1;
            QString text;
            if (tasteAusName(name, &vk, &mods, &anzahl, &text))
                TasteSenden(vk, mods, anzahl, text);
            // Reset even when the name was unknown, so a modifier meant for it does not slip to
            // the following key.
            offen = 0;
            i = schluss + 1;
            continue;
        }
        if (z == QLatin1Char('(')) {
            const qsizetype schluss = t.indexOf(QLatin1Char(')'), i + 1);
            if (schluss < 0)
                return;
            // The pending modifiers hold for each character of the group: "+(ab)" sends a and b,
            // both with Shift. Signs and braces inside are plain characters, and the first ")"
            // ends the group.
            for (QChar c : t.mid(i + 1, schluss - i - 1).trimmed())
                ZeichenSenden(QString(c), offen, 1);
            offen = 0;
            i = schluss + 1;
            continue;
        }
        ZeichenSenden(QString(z), offen, 1);
        offen = 0;
        ++i;
    }
}
