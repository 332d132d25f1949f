#pragma once
// Compaction and repair of a database file. The compacted copy is written under a free name
// beside the old file, checked against it (its pages and b-trees, catalog, tables and row counts) and only
// then moved over the old name in one step; until then the old file is never touched. Repair
// never rewrites the damaged original: it is kept under a new name beside the rebuilt file.
#include <QString>
#include <QStringList>
#include <functional>

namespace dao { class DBEngine; }
class QProgressDialog;

// Long work asks this about every few thousand engine steps; true cancels (nothing changes).
using WartungAbbruch = std::function<bool()>;

struct KomprimierungsErgebnis {
    bool ok = false;
    bool abgebrochen = false;
    QString neuerPfad;          // the free name the copy was written under (".mdc" ...)
    qint64 alteGroesse = 0;
    qint64 neueGroesse = 0;
    int fehlerNummer = 0;
    QString fehlerText;
    QString meldungsKopf;       // the first line of the error message
    QStringList entfernteReste; // what an interrupted run had left and this one removed
};

// The free name for the compacted copy: the old name counted up (Kunden.mdb -> Kunden.mdc,
// Kunden.mdd when that exists, ...).
QString FreierKomprimierungsname(const QString& alt);

// Empty when the pages, b-trees, records and free list of the database file are sound, else
// what the check found.
QString KopieStrukturPruefen(const QString& pfad);

// Compacts the closed database file `alt` in place (see above).
KomprimierungsErgebnis DateiKomprimieren(dao::DBEngine& engine, const QString& alt, const WartungAbbruch& abbruch = {});
// The message the user is shown for the result ("Das Komprimieren wurde erfolgreich beendet!" ...).
QString KomprimierungsMeldung(const QString& alt, const KomprimierungsErgebnis& ergebnis);

struct ReparaturErgebnis {
    bool ok = false;
    bool beschaedigt = false;
    QString aufbewahrtAls;      // the damaged original's new name
    QStringList verloren;       // what could not be saved
    int fehlerNummer = 0;
    QString fehlerText;
    QStringList entfernteReste; // what an interrupted run had left and this one removed
};
ReparaturErgebnis DateiReparieren(dao::DBEngine& engine, const QString& datei, const WartungAbbruch& abbruch = {});
QString ReparaturMeldung(const QString& datei, const ReparaturErgebnis& ergebnis);

// Removes what an interrupted (killed) compaction or repair of `datei` left beside it: the
// temporary copies of the compaction (the free names' ".komprimieren" files) or of the repair
// (".reparatur" and its journal), each only while no process holds it open. Returns the names
// removed. The files of other databases and a finished copy under a free name stay.
QStringList AbgebrocheneResteEntfernen(const QString& datei, bool komprimierung);

// Whether a process (this one included) holds the file open; Linux keeps no lock for a file
// that is only open, so the open descriptors are looked up.
bool DateiVonProzessGeoeffnet(const QString& pfad);

// Progress with a cancel button for compaction and repair; the window shows after a moment
// and keeps the program responsive while the engine works.
class WartungsFortschritt {
public:
    explicit WartungsFortschritt(const QString& text);
    ~WartungsFortschritt();
    WartungsFortschritt(const WartungsFortschritt&) = delete;
    WartungsFortschritt& operator=(const WartungsFortschritt&) = delete;
    WartungAbbruch abbruch();
    // Shows how far the file being written has grown against the size expected; files whose
    // names begin with the name count (the engine writes under a temporary name first).
    void DateiBeobachten(const QString& pfad, qint64 erwartet);
    QProgressDialog* Dialog() const;

private:
    struct Daten;
    Daten* d;
};
