#pragma once
// The standard mask of a table as the mask window generates it, and what the window needs to
// know of the element kinds beyond the mask file codec (Maskendatei.h), which reads the text.
#include <QList>
#include <QString>

// One field of a table as the standard mask lays it out.
struct StandardFeld {
    QString Name;
    int Typ = 0;  // DAO field type
};

// The standard mask of a table: a virtual mask with the bars on top, one element a field
// (memo three rows high, long binary left out, Yes/No a check box), lines ended by CR LF.
// `zeilenhoehe` is the height of one row in twips.
QString StandardMaskenText(const QString& tabelle, const QList<StandardFeld>& felder, int zeilenhoehe);

// The pass (1 or 2) that creates an element of the kind (Maskenart): OLE fields and bound
// pictures after all others.
int DurchgangDerArt(int typ);
// Text, memo, number, date, check box, option set, combo and grid take the first focus.
bool FokusKandidat(int typ);
