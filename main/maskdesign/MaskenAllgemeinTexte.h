#pragma once
// The texts the mask settings dialog edits in grids and checks before it hands them back:
// report picture fields ("Bild,Foto;Logo,Firmenlogo"), tab titles ("Adresse|Notizen"), the mask's
// short name, and the centimetre display of a size in twips.
#include <QList>
#include <QString>
#include <QStringList>

struct Reportfeld {
    QString Feld;  // the picture field of the data source
    QString Name;  // its name in the report
};

// Pairs split at ";", each at "," into exactly two parts, both trimmed; a pair without ","
// has an empty name. The empty text gives no pairs.
QList<Reportfeld> ReportfelderZerlegen(const QString& text);
// Field "," trimmed name, pairs joined by ";" (nothing at the end).
QString ReportfelderText(const QList<Reportfeld>& felder);

// The titles split at "|"; the empty text gives none.
QStringList SeitentitelZerlegen(const QString& text);
QString SeitentitelText(const QStringList& titel);

// Why a short name cannot name a mask file (the name already trimmed): empty, a character a
// file name or the mask file cannot hold, or "..". The empty text when it can.
QString KurznameFehler(const QString& name);
// The short name of a mask file path: what stands between "_DATORA_" and ".MSK".
QString KurznameAusPfad(const QString& pfad);
// The full path of a short name beside the open database.
QString MaskenpfadAusKurzname(const QString& datenbankPfad, const QString& kurzname);

// Why a grid cell cannot hold a text: the characters that separate the stored list
// ("Die Zeichen ... sind hier nicht zulässig."); the empty text when it can.
QString ZellzeichenFehler(const QString& text, const QString& verboten);
// Line breaks and tabs of a header text (one line of the mask file) turned into blanks.
QString KopftextEinzeilig(const QString& text);

// "10,00 cm" for 5670 twips (567 twips a centimetre), German decimals.
QString ZentimeterText(double twips);
