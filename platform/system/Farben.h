#pragma once
// OLE colours (0x00BBGGRR) and the system colours 0x800000nn, which map to palette roles.
#include <QColor>
#include <QtGlobal>

// The colour an OLE colour stands for now; an invalid QColor when it names no colour.
QColor OleFarbeZuQColor(quint32 oleFarbe);
// The colour of an OLE value, or `sonst` when it names none.
QColor OleFarbeOder(quint32 oleFarbe, const QColor& sonst);
quint32 QColorZuOleFarbe(const QColor& farbe);
