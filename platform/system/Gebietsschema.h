#pragma once
// The program's locale, chosen once at start-up: the user's own locale (de_AT, de_CH, en_GB ...)
// as the desktop names it, German (Germany) where the environment names none or only the C/POSIX
// locale, as many Linux systems do. Dates, numbers, the calendar and Qt's dialogs follow it.
#include <QLocale>
#include <QProcessEnvironment>

// The locale the environment names: LC_ALL, then LC_NUMERIC, LC_TIME, then LANG (the first one
// set); German for none, "C", "POSIX" and "C.UTF-8", and for a name no locale is known by.
QLocale GebietsschemaAusUmgebung(const QProcessEnvironment& umgebung = QProcessEnvironment::systemEnvironment());

// Chooses the locale from the environment and makes it the default of every locale-aware
// widget and formatter (QLocale::setDefault); loads Qt's German texts for the standard buttons.
void GebietsschemaEinrichten();

// True where the environment names no locale or only the C/POSIX locale.
bool UmgebungNenntKeinGebiet(const QProcessEnvironment& umgebung);

// Before the application object exists: where the environment names no locale, the process
// takes German as its system locale too, so that what Qt formats with the system locale (file
// dates and sizes in the file dialog) reads German like the rest of the program.
void SystemgebietsschemaAngleichen();
