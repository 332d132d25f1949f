/*
 * Sets the help file if one is named, then runs the web update window modally.
 */
#include "UpdateWeb.h"

#include "Oberflaeche.h"

void UpdateWeb::Daten(const WebUpdateDaten& daten, bool variableFontGroesse, const QString& hilfedatei, QWidget* eltern)
{
    if (!hilfedatei.isEmpty())
        HilfeDateiSetzen(hilfedatei);
    WebUpdate fenster(eltern);
    fenster.Daten(daten, variableFontGroesse);
    fenster.exec();
}
