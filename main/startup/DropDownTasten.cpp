/*
 * Gives a date input the program-wide format, copies that to its display format and assigns the
 * drop-down keys.
 */
#include "DropDownTasten.h"

#include "Programmzustand.h"
#include "TDBDate.h"

void DropDownTastenSetzen(TDBDate& eingabe)
{
    eingabe.setFormat(gDatumsformat);
    eingabe.setDisplayFormat(eingabe.Format());
    eingabe.setDropDownKey(0, QStringLiteral("{F7}"));
    eingabe.setDropDownKey(1, QStringLiteral("^{F7}"));
    eingabe.setDropDownKey(2, QString());
}
