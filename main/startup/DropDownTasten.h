#pragma once
// Prepares a date input as the dialogs use it: the program's date format, and F7 and Ctrl+F7
// open its calendar.
class TDBDate;

void DropDownTastenSetzen(TDBDate& eingabe);
