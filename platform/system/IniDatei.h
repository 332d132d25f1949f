#pragma once
// Private-profile INI files (DATORA.INI and the library's INI files) with the semantics of the
// Windows profile functions: sections and keys compare without regard to case, the first match
// wins, values are trimmed and lose one pair of enclosing quotes, ";" lines are comments.
// The file is windows-1252 text with CR LF; it is read anew on every call, and every change
// rewrites it atomically with its comments, blank lines and order kept.
#include <QString>
#include <QStringList>

// The value, or the default when the file, section or key is missing. Values longer than
// maxLaenge characters are cut, as the fixed read buffer did.
QString PrivateProfileLesen(const QString& datei, const QString& abschnitt, const QString& schluessel,
                            const QString& vorgabe, int maxLaenge = 1023);
// Writes key=value, creating file and section on demand. A null value deletes the key, a null
// key the whole section. Returns false when the file could not be written.
bool PrivateProfileSchreiben(const QString& datei, const QString& abschnitt, const QString& schluessel,
                             const QString& wert);
// The key names of a section in file order.
QStringList PrivateProfileSchluessel(const QString& datei, const QString& abschnitt);
