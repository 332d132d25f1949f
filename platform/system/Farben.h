#pragma once
// OLE colours (0x00BBGGRR) and the system colours 0x800000nn, which map to palette roles.
#include <QColor>
#include <QtGlobal>

// The colour an OLE colour stands for now; an invalid QColor when it names no colour.
QColor OleFarbeZuQColor(quint32 oleFarbe);
quint32 QColorZuOleFarbe(const QColor& farbe);
