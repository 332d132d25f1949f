#pragma once
// What the grid's parts share among themselves: small conversions between Qt's and the
// VB-shaped events and values. Not part of the grid's public face.
#include <QColor>
#include <QString>
#include <QVariant>
#include <Qt>

class QKeyEvent;

namespace grid {
// Stored values compare equal (numbers by value, Booleans as -1/0, Null and Empty alike).
bool gleicheWerte(const QVariant& a, const QVariant& b);
// A check-box cell's value reads as ticked.
bool wahr(const QVariant& v);
// The virtual-key code of a key, 0 for keys without one.
int vbTaste(const QKeyEvent* e);
// Shift bits: 1 Shift, 2 Ctrl, 4 Alt.
int vbShift(Qt::KeyboardModifiers m);
// VB mouse buttons: 1 left, 2 right, 4 middle.
int vbKnopf(Qt::MouseButton b);
// CR LF and CR become LF.
QString zeilenumbrueche(QString text);
// An OLE colour, or the fallback when it names none.
QColor farbe(quint32 ole, const QColor& vorgabe);
} // namespace grid
