#pragma once
// Counting a value up: the next number, or the next text of an article number, code or file
// name (A-0099, OhneNamen0001), counted in place from the right with a carry.
#include <QVariant>

// Returns the new value and sets `wert` to it. With `numerisch`, a number or a text that reads
// as a number in the user's locale becomes that number plus 1 (a double).
QVariant WertHochzaehlen(QVariant& wert, bool numerisch);
// The text count-up alone: the text keeps its length; separators " -/.,+;:_#" are carried over.
QString TextHochzaehlen(const QString& text);
