#pragma once
// Names and reading of the definition files (table views .TSK, masks .MSK) beside the database:
// <database path without extension>_DATORA_<short name>.MSK
#include <QString>

QString DefinitionsTitelLesen(const QString& pfad, const QString& titelSchluessel);
// The whole file as one text; shows a message and returns the empty text when it is empty or
// cannot be read.
QString DefinitionsdateiLesen(const QString& pfad);
// The short name of a definition file path, or the first free "OhneNamen0001".."OhneNamen9999"
// beside the open database (gDatenbankPfad) when the name is empty.
QString NeuerDateiname(const QString& dateiname, const QString& endung);
