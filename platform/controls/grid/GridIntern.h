#pragma once
// What the grid's parts share among themselves: small conversions between Qt's and the
// VB-shaped events and values. Not part of the grid's public face.
#include <QColor>
#include <QString>
#include <QVariant>
#include <Qt>

namespace grid {
// Stored values compare equal (numbers by value, Booleans as -1/0, Null and Empty alike).
bool gleicheWerte(const QVariant& a, const QVariant& b);
// A check-box cell's value reads as ticked.
bool wahr(const QVariant& v);
// CR LF and CR become LF.
QString zeilenumbrueche(QString text);
} // namespace grid
