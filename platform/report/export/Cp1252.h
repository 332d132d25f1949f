#pragma once
// windows-1252, the code page of the RTF fallbacks and the XLS workbook.
#include <string_view>

// The byte of the character in windows-1252, -1 when the code page lacks it: ASCII and Latin-1
// without its C1 controls as they are, and the 27 further characters at 0x80..0x9F.
inline int cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    static constexpr std::u16string_view kOben =  // 0x80..0x9F, U+FFFF where the code page has none
        u"\u20AC\uFFFF\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\uFFFF\u017D\uFFFF"
        u"\uFFFF\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\uFFFF\u017E\u0178";
    if (c == 0xFFFF) return -1;
    const auto i = kOben.find(c);
    return i == std::u16string_view::npos ? -1 : int(0x80 + i);
}
