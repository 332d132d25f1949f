#pragma once
// The per-user settings store: application name, section, key, text value, with the four calls
// and the semantics of the Windows registry functions the program was written against.
// Section and key names compare without regard to case and are kept as first written (umlauts
// and "/" included); values are texts and keep every character. One file per application name
// in the config folder; every call reads the file, every change writes it atomically.
#include <QList>
#include <QPair>
#include <QString>

QString GetSetting(const QString& anwendung, const QString& abschnitt, const QString& schluessel,
                   const QString& vorgabe = QString());
// Returns false when the store could not be written (the value is then not stored).
bool SaveSetting(const QString& anwendung, const QString& abschnitt, const QString& schluessel,
                 const QString& wert);
// All keys and values of a section in the order they were first written; empty when missing.
QList<QPair<QString, QString>> GetAllSettings(const QString& anwendung, const QString& abschnitt);
// Deletes one key, or the whole section when the key is empty.
bool DeleteSetting(const QString& anwendung, const QString& abschnitt, const QString& schluessel = QString());

// The file that holds the settings of one application name.
QString EinstellungsDatei(const QString& anwendung);

// Flags are written as "True"/"False"; read back from those words, their German forms,
// "1"/"0" and "-1". Returns false in *ok for a text that is no flag.
QString FlagText(bool wert);
bool FlagAusText(const QString& text, bool* ok = nullptr);
