#pragma once
// The rules of the backup window with append option that need no window: the categories of the
// file entries, the archive names of the backup sets, the names of the numbered copies that an
// appending backup adds, the file list's order and its preselection, and the record that stands
// for the archive attribute (which files changed since their last backup).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class XArrayDB;

namespace sicherung {

// Columns of the file list.
enum Spalte : int { spAktion = 0, spDatei = 1, spVom = 2, spGroesse = 3, spArt = 4, spSpeicherort = 5, spEintrag = 6 };

// Backup sets.
enum Satz : int { satzAlles = 0, satzHaupt = 1, satzZusatz = 2, satzKeiner = 3 };

// Preselections.
enum Vorbelegung : int { vbAlle = 0, vbAktuellerMandant = 1, vbAlleMandanten = 2, vbZusatzdaten = 3, vbKeine = 4 };

// The category text of a pattern ("Mandant|ORVL###*.MDB", "Report", ...); the whole pattern is
// compared, case ignored; empty when the table has none.
QString Kategorie(const QString& muster);

// One pattern of a file entry. `nummer` is the entry's number (1 the main data, 2.. additional
// data); a group "a|b|c" of the main program gives several patterns under one number.
struct Dateimuster {
    QString ordner;   // with a closing "/"
    QString muster;
    QString art;      // category text, possibly with "|" and a second filter
    int nummer = 0;
};

struct Dateieintraege {
    QString hauptName;          // name of the main file (compared by "Aktueller Mandant")
    QList<Dateimuster> muster;  // in the order of the mask
    int anzahl = 0;             // number of entries (the highest `nummer`)
};

// Splits the mask at ";" into entries and each entry at "|" into its patterns; a pattern without
// a folder is looked for in `reportVerzeichnis`.
Dateieintraege EintraegeAusMaske(const QString& hauptDatei, const QString& maske, const QString& reportVerzeichnis);

// Wildcard comparison of a whole name: "*" any text, "?" one character, "#" one digit; case ignored.
bool PasstZuMuster(const QString& name, const QString& muster);
// The text shown of a category (the part before a "|").
QString KategorieText(const QString& art);
// The "Art" shown for a file of an entry: its category text, else the kind of file by its
// ending ("Datenbank", "Maske", ...), else "Daten" (entry 1) or "Zusatzdaten".
QString ArtText(const QString& art, int nummer, const QString& datei);
// Appends one row per file of the pattern's folder that matches it and the category's second
// filter: column 1 name, 2 changed since the last backup, 3 size, 4 category, 5 folder, 6 number.
void DateienAufnehmen(XArrayDB& liste, const Dateimuster& muster);
// The pattern an archive entry belongs to (its copy marker removed), -1 none; entry 0's main file
// is not tried.
int MusterFuerEintrag(const Dateieintraege& eintraege, const QString& eintragName);

// Entry numbers a set lists: 0 all, 1 the first, 2 the second to the last, 3 none.
bool SatzUmfasst(int satz, int nummer);

// Archive file name of a set (no folder); empty for "kein Satz gewählt".
QString ZipDateinameErmitteln(const QString& basis, int satz, const QString& hauptsatzWort);

// Position of "_(Kopie_" in a name (case ignored), -1 when there is none.
qsizetype KopieMarke(const QString& name);
// The name a numbered copy stands for: DATEN_(Kopie_2).MDB -> DATEN.MDB; other names unchanged.
QString OriginalName(const QString& name);
// The copy number of a name, 0 for the original.
int KopieNummer(const QString& name);
// The name a file gets when it is appended: its own when the archive holds no entry of that
// name, else base + "_(Kopie_" + k + ")" + extension with the smallest free k (case ignored).
QString AnfuegeName(const QString& name, const QStringList& vorhandeneEintraege);

// Sorts the rows by entry number, then by the name the copy stands for, the copy number and the
// name, so that a file's numbered copies follow it directly.
void ListeSortieren(XArrayDB& liste);

// Applies a preselection to every row and returns the number chosen. In a restore with copies the
// newest version of each file is chosen in place of the others.
struct Auswahl {
    int dateien = 0;
    qint64 bytes = 0;
};
Auswahl VorbelegungAnwenden(XArrayDB& liste, int vorbelegung, const QString& hauptName, bool nurGeaenderte,
                            bool kopierRegel);
// After the user chose row `zeile` in a restore: unticks the other versions of the same file
// (same entry, same extension, same original name) and no other file.
void AndereVersionenAbwaehlen(XArrayDB& liste, int zeile);
Auswahl Zaehlen(const XArrayDB& liste);
// The distinct folders of the chosen rows, in their order (case ignored).
QStringList GewaehlteOrdner(const XArrayDB& liste);
// Names given twice among the chosen rows of different folders (they would overwrite each other
// in one archive).
QStringList DoppelteNamen(const XArrayDB& liste);

// What stands for the archive attribute: per data folder, the size and time of each file at its
// last successful backup, kept under the user's data folder. A file is changed when the record
// has no line for it or a different size or time.
class Sicherungsstand {
public:
    explicit Sicherungsstand(const QString& ordner);
    bool geaendert(const QString& name, qint64 groesse, const QDateTime& zeit) const;
    bool geaendert(const QString& name) const;   // reads size and time from the disk
    // Records the files as they are on disk now; false when the record could not be written.
    bool merken(const QStringList& namen);
    static QString speicherort();   // folder of the records
    QString datei() const;

private:
    struct Zeile {
        qint64 groesse = -1;
        qint64 zeit = 0;   // msecs since epoch
    };
    QString mOrdner;
    QList<QPair<QString, Zeile>> mZeilen;
    void laden();
    const Zeile* finden(const QString& name) const;
};

}  // namespace sicherung
