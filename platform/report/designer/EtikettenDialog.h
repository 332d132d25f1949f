#pragma once
// The label grid of a label project: size of one label, columns and rows a sheet, the gaps
// between labels and the offset of the first label from the sheet's margins, in mm, with a
// sketch of the sheet. A grid that does not fit on the page is taken only when the user
// confirms it.
#include "Reportprojekt.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace Report {

class EtikettenDialog : public QDialog {
    Q_OBJECT
public:
    EtikettenDialog(const Reportprojekt& projekt, QWidget* eltern = nullptr);
    Etikettenraster raster() const;
    void setRaster(const Etikettenraster& r);
    // Empty when the grid fits on the page, else why not.
    QString pruefen() const;

    void accept() override;

private:
    void skizzeZeichnen();
    const Reportprojekt& m_projekt;
    Etikettenraster m_basis; // the values shown last, in twips
    QDoubleSpinBox *m_breite = nullptr, *m_hoehe = nullptr, *m_abstandH = nullptr, *m_abstandV = nullptr,
                   *m_versatzX = nullptr, *m_versatzY = nullptr;
    QSpinBox *m_spalten = nullptr, *m_zeilen = nullptr;
    QLabel* m_skizze = nullptr;
    QLabel* m_hinweis = nullptr;
};

} // namespace Report
