// The tool "Feld": the selected element edited in "Maskenelement" (its kind, data field, label
// and help text, tooltip, lock and the settings of its kind) and its box renewed.
#include "MaskenFeldartSchritte.h"
#include "MaskenFelddaten.h"
#include "MaskenGenerator.h"

#include "ActiveBar2.h"
#include "Mh3dLabel.h"
#include "MhStretch.h"

#include <QApplication>

void MaskenGenerator::FeldBearbeiten()
{
    if (m_aktuellesElement < 1 || m_aktuellesElement > ElementAnzahl())
        return;
    MaskenElement& e = m_elemente[m_aktuellesElement - 1];
    MaskenFelddaten d(this);
    FelddatenFuellen(e, d, m_datenquelle.get());
    d.exec();
    if (d.OKStatus()) {
        FelddatenLesen(e, d);
        m_geaendert = true;
        if (Mh3dLabel* box = Box(m_aktuellerImageIndex)) {
            box->setToolTip(e.Tooltip);
            if (const std::optional<QString> text = BoxtextNachDialog(e))
                box->setCaption(*text);
            if (box->parentWidget())
                box->parentWidget()->update();
        }
        // The status line shows the element as it now is (its kind and field).
        StatustextAnzeigen();
    }
    QApplication::processEvents();
    activateWindow();
    m_stretch->update();
    m_toolbar->setFocus();
}
