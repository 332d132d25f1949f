#pragma once
// The library's shared procedures for its dialog classes and its backup, restore and update
// windows: INI values of a file the caller names, window positions kept in that file, path
// and text procedures, a window's font, the backup window's file list and file times.
// Paths use "/" as the separator. The procedures that the main program also has behave as
// there, except where noted.
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
class XArrayDB;

namespace brantor {

// Every control of the window gets the font's name and size.
void FormularSchriftSetzen(QWidget* fenster, const QFont& schrift);
QString BisNullzeichen(const QString& text);
// Splits at the delimiter (found without regard to case) into parts 1..n, each trimmed of
// blanks; index 0 stays. An empty delimiter gives the whole text as one part.
void TextZerlegen(const QString& text, const QString& trenner, QStringList& ziel);
// The bytes as windows-1252 characters up to the first 0 byte.
QString ByteFeldZuText(const QByteArray& bytes);
// The folder of a path with a closing "/"; a path without "/" gives the default (with "/").
QString VerzeichnisVonDatei(const QString& pfad, const QString& vorgabe);
// No short names here: the absolute path when the file exists, else the empty text.
QString KurzerPfadname(const QString& pfad);
bool DateiVorhanden(const QString& pfad);
QString DateinameVonPfad(const QString& pfad);
QString PfadMitBackslash(const QString& pfad);
// The empty text (and no file touched) when the file path is empty.
QVariant IniWertLesen(const QString& abschnitt, const QString& schluessel, const QString& vorgabe, const QString& iniDatei);
void IniWertSchreiben(const QString& abschnitt, const QString& schluessel, const QVariant& wert, const QString& iniDatei);
// There is no key sending to other programs: always false.
bool TabTasteSenden();
int WertImBereich(int wert, int unten, int oben, int vorgabe);

// Saves or restores a window's position and state under a section of the INI file named after
// the window (or its title). Never saved (or prozent > 0 without behalten): prozent % of the
// MDI area (when at least 1), centred in it. mdi* are in twips.
void FensterPositionIni(QWidget* fenster, bool speichern, bool nachTitel, int prozent, bool behalten,
                        const QString& iniDatei, double mdiHoehe, double mdiBreite, double mdiLinks, double mdiOben);

// Whole-name wildcard comparison, letter case ignored: "*" any text, "?" one character, "#" one
// digit, "[abc]", "[a-z]" and "[!abc]" one character of (or not of) the class.
bool PlatzhalterPasst(QStringView name, QStringView muster);

// Appends one row per file of `ordner` matching `muster` to the file list: column 1 name,
// 2 whether the file changed since the last backup (empty: not known here), 3 size, 4 the group
// text, 5 the folder, 6 the tag. "Gruppe|.MDB" takes only names whose last characters match the
// pattern after the "|" (PlatzhalterPasst).
void DateienInListeAufnehmen(const QString& ordner, const QString& muster, XArrayDB& liste, const QString& gruppe, int kennung);
// Sets the last access and last write time (local times); a creation time cannot be set here
// and is ignored. True when the times were set.
bool DateiZeitSetzen(const QString& pfad, const QDateTime& erstellt, const QDateTime& zugriff, const QDateTime& geschrieben);

} // namespace brantor
