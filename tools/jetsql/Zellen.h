#pragma once
// How the jetsql runner writes a cell: in UTF-8 and on its line (a tab or line break inside a
// text as a blank), numbers as printf's "%.15g" writes them, dates as they are stored
// ("2026-12-26", "2026-12-26 10:30:00"), Null as nothing, binary data as "<n Bytes>".
#include <QVariant>
#include <string>
#include <string_view>

namespace zellen {

// Cells are written into one buffer that goes out some 64 KB at a time.
using Buffer = std::string;

void appendCell(Buffer& line, const QVariant& value);
void appendText(Buffer& line, const QString& text);
// A text as the file holds it, in one pass over its bytes. Bytes that are not UTF-8 (and a byte
// order mark at its start) come out as the conversion to a program value leaves them: each bad
// sequence as U+FFFD, the mark left out.
void appendStoredText(Buffer& line, std::string_view utf8);

// A date stored in its usual form ("2026-12-26", "2026-12-26 10:30:00"), written as appendCell
// writes its value, without making one; false for every other stored form (nothing written).
bool appendStoredDate(Buffer& line, std::string_view stored);

} // namespace zellen
