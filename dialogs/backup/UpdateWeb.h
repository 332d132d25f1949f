#pragma once
// The library's entry to the web update: one call opens the web update window modally with
// the whole context and returns when it has closed.
#include "WebUpdate.h"

class UpdateWeb {
public:
    // Sets the help file, opens the window with the context, returns when it has closed.
    void Daten(const WebUpdateDaten& daten, bool variableFontGroesse, const QString& hilfedatei, QWidget* eltern = nullptr);
};
