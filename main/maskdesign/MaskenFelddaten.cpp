#include "MaskenFelddaten.h"

#include "MaskenFeldlisten.h"
#include "Maskendatei.h"
#include "Meldungen.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

MaskenFelddaten::MaskenFelddaten(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MaskenFelddaten"));
    setWindowTitle(QStringLiteral("Maskenelement"));
    setModal(true);
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
    }
    Combo1[0]->addItems(MaskenFeldarten());
    // The texts become parts of the element line: a ";" would split it.
    auto* ohneSemikolon = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), this);
    for (int i = 0; i < 4; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setValidator(ohneSemikolon);
    }
    Check1_5 = new QCheckBox(QStringLiteral("Editieren sperren"), this);
    Check1_5->setObjectName(QStringLiteral("Check1_5"));
    const char* knoepfe[2] = {"Abbruch", "OK"};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(knoepfe[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Typ"), Combo1[0]);
    form->addRow(QStringLiteral("Datenfeld"), Combo1[1]);
    form->addRow(QStringLiteral("Dateiname"), Text1[3]);
    form->addRow(QStringLiteral("Beschriftung"), Text1[0]);
    form->addRow(QStringLiteral("Hilfstext"), Text1[1]);
    form->addRow(QStringLiteral("Tooltip"), Text1[2]);
    form->addRow(QString(), Check1_5);
    auto* hinweis = new QLabel(QStringLiteral("Die Einstellungen der einzelnen Elementarten bleiben, wie sie in der Maske stehen."), this);
    hinweis->setWordWrap(true);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(hinweis);
    v->addStretch(1);
    v->addLayout(unten);
    connect(Combo1[0], &QComboBox::currentIndexChanged, this, &MaskenFelddaten::typGewechselt);
    typGewechselt();
    resize(520, 300);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
}

MaskenFelddaten::~MaskenFelddaten() { FensterPosition(this, true); }

void MaskenFelddaten::typGewechselt()
{
    // A static picture names its file; every other kind a data field.
    const bool statikbild = Combo1[0]->currentIndex() + 1 == AnzeigeStatikbild;
    Text1[3]->setEnabled(statikbild);
    Combo1[1]->setEnabled(!statikbild);
    Check1_5->setEnabled(Combo1[0]->currentIndex() + 1 != AnzeigeText);
}

void MaskenFelddaten::Command1_Click(int index)
{
    if (index == 0) {
        m_ok = false;
        hide();
        return;
    }
    const int typ = Combo1[0]->currentIndex() + 1;
    const int feldtyp = Combo1[1]->currentIndex() > 0 ? Combo1[1]->currentData().toInt() : 0;
    if (!TypUndFeldtypPassen(typ, feldtyp) &&
        MsgBox(QStringLiteral("Die gewählte Kombination von Typ und Datenfeld\rscheint nicht zu passen!\r\rTrotzdem fortfahren?"),
               vbYesNo | vbQuestion | vbDefaultButton2, gAnwendungsTitel) != vbYes)
        return;
    m_ok = true;
    hide();
}
