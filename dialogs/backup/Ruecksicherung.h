#pragma once
// What both backup windows do before and around a restore: the check of the whole archive before
// the first file is touched (names, readability, free space, an expansion far beyond the
// archive's size), and the safety copies of a run in a folder of their own under "Backup/".
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace datora::zip {
class ZipLayer;
}

namespace sicherung {

// The text that an archive holding `anzahl` entries that may not be written gets, `name` the
// first of them (Nr 901).
QString UnzulaessigText(int anzahl, const QString& name);

// One file of a restore: the archive entry and the file it replaces or creates.
struct Rueckdatei {
    QString eintrag;
    QString ziel;
};

enum class Freigabe {
    Ja,          // the restore may run
    Abgelehnt,   // refused with a message; nothing was changed
    Verneint,    // the user answered No to the question about the expansion
};

// Checks a restore from the archive at zip.ArchivePath before anything is written: every entry
// name of the archive (one that would write outside its folder refuses the whole archive, Nr 901),
// that each chosen entry can be read, and the free space of every target's file system (safety
// copies counted when `sicherheitskopien`). A restore that expands to more than 100 times its
// size in the archive and more than 50 MB asks first. Shows its messages itself under `titel`;
// `fehlertext` gives the window's text of a ZIP code; `grund` receives the refusal in one line.
Freigabe RuecksicherungFreigeben(datora::zip::ZipLayer& zip, const QList<Rueckdatei>& dateien, bool sicherheitskopien,
                                 const QString& backupOrdner, const QString& titel,
                                 const std::function<QString(int)>& fehlertext, QString* grund);

// The space a restore needs at its fullest moment on one file system: the safety copies, what
// the restored files grow by, and the temporary file of the largest file replaced (it exists
// beside the old file until it is renamed over it). `alt` is -1 for a file that does not exist.
struct Platzbedarf {
    qint64 kopien = 0;
    qint64 wachstum = 0;
    qint64 groessteTemporaere = 0;
    void hinzu(qint64 neu, qint64 alt, bool kopie);
    qint64 summe() const { return kopien + wachstum + groessteTemporaere; }
};

// The number of safety-copy runs kept (INI key "AnzahlSicherheitskopien"), 5 unless a whole
// number of at least 1 is stored.
int SicherheitskopienAnzahl(const QString& iniWert);
inline constexpr int kSicherheitskopienVorgabe = 5;

// The safety copies of one restore: "Backup/<Jahr-Monat-Tag_Stunde-Minute-Sekunde>/" beside the
// data, so that a later run never replaces the copies of an earlier one. At the end a folder
// that stayed empty is removed again, and the oldest run folders beyond `behalten`.
class Sicherheitskopien {
public:
    Sicherheitskopien(const QString& backupOrdner, int behalten);
    // Makes this run's folder; false with the reason.
    bool beginnen(QString* grund);
    // Copies the file under its own name through a temporary name; false with the reason.
    bool kopieren(const QString& quelle, QString* grund);
    void abschliessen();
    QString ordner() const { return mOrdner; }
    // The run folders under a backup folder, the oldest first.
    static QStringList laufordner(const QString& backupOrdner);

private:
    QString mBackup, mOrdner;
    int mBehalten;
};

}  // namespace sicherung
