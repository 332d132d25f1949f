#pragma once
// The context menu of a picture element of a mask: a picture from a file or from the clipboard,
// deleting it, how the panel fits it, and the picture window.
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>

class C1Elastic;

// The twelve entries of the menu for the panel's current display mode, as PopupAuswahl takes
// them ("text;icon;disabled;checked").
QStringList GrafikMenueEintraege(int anzeigemodus, bool bildInZwischenablage);

// Opens the menu at the mouse and carries out the choice. `bild` is the data-bound picture (what
// the mask writes into the record when it saves); the panel shows the same picture. `titel` is
// the status line of the picture window.
void GrafikMenue(QPixmap& bild, C1Elastic& panel, const QString& titel);
// The same for a picture that is kept as the bytes it is stored in (a mask's bound picture): a
// picture file goes in with its bytes exactly as they are, a clipboard picture as PNG, deleting
// empties both. A file that is no picture the program can show is refused with a message. True
// when the picture was changed.
bool GrafikMenue(QByteArray& daten, QPixmap& bild, C1Elastic& panel, const QString& titel);
