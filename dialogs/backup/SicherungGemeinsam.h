#pragma once
// What both backup windows do alike: the backup folder from its stored value and from the folder
// dialog, the questions before a restore and a repair, the closing text of a test or repair, and
// the safety copy of a file about to be replaced.
#include <QProgressBar>
#include <QString>

class QWidget;

// The progress bar of the backup windows: its percentage stands on a small plate of the field
// colour in the middle of the bar, so that it can be read over the fill and beside it alike.
class Fortschrittsbalken : public QProgressBar {
public:
    explicit Fortschrittsbalken(QWidget* eltern = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

#include <QStyledItemDelegate>

// How the restore list shows an archive entry: its name, then its size and date (the item's own
// text stays the entry name, which the run uses).
class EintragAnzeige : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int GroesseRolle = Qt::UserRole;
    static constexpr int ZeitRolle = Qt::UserRole + 2;
    static QString text(const QModelIndex& eintrag);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& eintrag) const override;
};

namespace sicherung {

// The default backup folder (~/DatoraSicherung/).
QString StandardSicherungsordner();
// The stored folder value as a folder with a closing "/": the old floppy and root defaults give
// the default folder, a value naming an archive file gives its folder.
QString SicherungsordnerAusWert(const QString& gespeichert);
// Shows the folder dialog; the new folder, or the empty text when the user cancelled.
QString SicherungsordnerWaehlen(const QString& alt, QWidget* eltern);

QString RuecksicherungsFrage();
QString ReparaturFrage();
// Closing text of a test or repair: `fehlertext` is the text of a code other than 0.
QString PruefungsText(bool reparieren, int ergebnis, bool abgebrochen, const QString& fehlertext,
                      const QString& aufbewahrtesOriginal);

// Copies `quelle` into `backupOrdner` under `name` through a temporary name and a rename, so an
// older copy there is replaced whole or not at all. False (with the reason) when it failed.
bool SicherheitskopieAnlegen(const QString& quelle, const QString& backupOrdner, const QString& name, QString* grund);

}  // namespace sicherung
