// The tool "Feld": the common properties of the selected element edited in "Maskenelement"
// (kind, data field, label and help text, tooltip, lock) and its box renewed.
#include "MaskenAllgemeinTexte.h"
#include "MaskenFelddaten.h"
#include "MaskenGenerator.h"

#include "ActiveBar2.h"
#include "Dao.h"
#include "Mh3dLabel.h"
#include "MhStretch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
const QString kOhne = QStringLiteral("(ohne)");
}

void MaskenGenerator::FeldBearbeiten()
{
    if (m_aktuellesElement < 1 || m_aktuellesElement > ElementAnzahl())
        return;
    MaskenElement& e = m_elemente[m_aktuellesElement - 1];
    const int typ = e.Typ();
    MaskenFelddaten d(this);
    d.Combo1[0]->setCurrentIndex(typ - 1);
    d.Combo1[1]->addItem(kOhne, 0);
    int gewaehlt = 0;
    if (m_datenquelle) {
        dao::Fields& felder = m_datenquelle->GetFields();
        for (int i = 0; i < felder.Count(); ++i) {
            d.Combo1[1]->addItem(felder[i].Name(), felder[i].Type());
            if (felder[i].Name() == e.Datenfeld)
                gewaehlt = i + 1;
        }
    }
    if (typ == AnzeigeStatikbild) {
        d.Combo1[1]->setCurrentIndex(0);
        d.Text1[3]->setText(e.Datenfeld);
    } else {
        d.Combo1[1]->setCurrentIndex(gewaehlt);
    }
    const int strich = e.Beschriftung.indexOf(QLatin1Char('|'));
    d.Text1[0]->setText(strich < 0 ? e.Beschriftung : e.Beschriftung.left(strich));
    d.Text1[1]->setText(strich < 0 ? QString() : e.Beschriftung.mid(strich + 1));
    d.Text1[2]->setText(e.Tooltip);
    d.Check1_5->setChecked(e.Sperre != 0);
    d.exec();
    if (d.OKStatus()) {
        const int neu = d.Combo1[0]->currentIndex() + 1;
        // A kind change keeps the parts the new kind does not write.
        e.Elementart = MaskenartName(neu);
        if (neu == AnzeigeStatikbild)
            e.Datenfeld = KopftextEinzeilig(d.Text1[3]->text()).remove(QLatin1Char(';'));
        else if (neu != EingabeTabelle)  // "(ohne)" is no field
            e.Datenfeld = d.Combo1[1]->currentIndex() > 0 ? d.Combo1[1]->currentText() : QString();
        const auto teil = [](const QLineEdit* t) { return KopftextEinzeilig(t->text()).remove(QLatin1Char(';')); };
        e.Beschriftung = teil(d.Text1[0]) + QLatin1Char('|') + teil(d.Text1[1]);
        e.Tooltip = teil(d.Text1[2]);
        if (neu != AnzeigeText)
            e.Sperre = d.Check1_5->isChecked() ? 1 : 0;
        m_geaendert = true;
        if (Mh3dLabel* box = Box(m_aktuellerImageIndex)) {
            box->setToolTip(e.Tooltip);
            boxtextSetzen(box, e);
            if (box->parentWidget())
                box->parentWidget()->update();
        }
    }
    QApplication::processEvents();
    m_stretch->update();
    m_toolbar->setFocus();
}
