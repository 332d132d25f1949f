#pragma once
// What the windows of the table structure share: the engine's refusals as messages, the
// attached-table test, and the choice of a file.
#include "Dao.h"

#include <QString>

class QWidget;

namespace struktur {

inline const QString CR = QStringLiteral("\r");

// "<sentence>" CR CR "Fehler: " number CR "Beschreibung: " description.
QString FehlerText(const QString& satz, const DaoError& fehler);
// Shows FehlerText in a box with OK only.
void FehlerMelden(const QString& satz, const DaoError& fehler);
// Asks with Yes and No, the question icon and No as the default; true on Yes.
bool JaNeinFrage(const QString& text, const QString& titel = QString());

bool IstVerknuepft(const dao::TableDef& tabelle);
bool IstSystemobjekt(const dao::TableDef& tabelle);

// A file to open: the path, and in `filterIndex` the 1-based entry of the filter list
// (entries "Beschreibung|Muster" joined by NUL or "|") chosen; "" when cancelled.
QString DateiOeffnenWaehlen(QWidget* owner, const QString& titel, const QString& filter, const QString& ordner,
                            int& filterIndex);

} // namespace struktur
