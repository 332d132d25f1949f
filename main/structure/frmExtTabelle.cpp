/*
 * Lets the user pick one table out of another database file. The caller runs DBName first, which
 * opens the file and fills the list, then shows the dialog and reads DBTabelle afterwards.
 * Command1_Click stores the choice and ends the dialog. The connection in m_extern outlives the
 * listing and is closed by the next DBName or by the destructor.
 */
#include "structure/frmExtTabelle.h"
#include "structure/StrukturHilfen.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include "Meldungen.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace struktur;

frmExtTabelle::frmExtTabelle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExtTabelle"));
    setWindowTitle(QStringLiteral("Externe Tabelle ausw\u00e4hlen"));
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Struktur32.ico")));
    auto* haupt = new QVBoxLayout(this);
    List1 = new QListWidget(this);
    haupt->addWidget(List1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    Command1[0] = new QPushButton(QStringLiteral("OK"), this);
    Command1[1] = new QPushButton(QStringLiteral("Abbruch"), this);
    Command1[0]->setDefault(true);
    for (int i : {0, 1}) {
        knoepfe->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    haupt->addLayout(knoepfe);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Command1_Click(0); });
    Command1[0]->setEnabled(false);
    resize(360, 320);
    SchriftartenZuweisen(this);
}

frmExtTabelle::~frmExtTabelle()
{
    if (m_extern)
        m_extern->Close();
}

void frmExtTabelle::DBName(const QString& datei, int art)
{
    // Everything from an earlier call goes before the new file is opened, so a failed open cannot
    // leave old names or an old choice behind.
    List1->clear();
    m_gewaehlt.clear();
    if (m_extern) {
        m_extern->Close();
        m_extern.reset();
    }
    try {
        // gIsamTypen is counted from 0 and the kinds from 1, so kind 12 reads entry 11. A kind
        // outside these ranges opens nothing, and the list stays empty.
        if (art == 1)
            m_extern = gArbeitsbereich->OpenDatabase(datei, false, false);
        else if (art >= 12 && art <= 14)
            m_extern = gArbeitsbereich->OpenDatabase(datei, false, false, gIsamTypen.value(art - 1));
        if (m_extern)
            for (const auto& td : m_extern->GetTableDefs())
                if (!IstSystemobjekt(*td) && !IstVerknuepft(*td))
                    List1->addItem(td->Name());
        if (List1->count() > 0)
            List1->setCurrentRow(0);
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Fehler beim \u00d6ffnen der zu verkn\u00fcpfenden Datenbank\r") + datei + QStringLiteral("\rFehler:")
               + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + e.Description);
    }
    Command1[0]->setEnabled(List1->count() > 0);
}

void frmExtTabelle::Command1_Click(int index)
{
    // Without a current row the choice stays empty although the dialog is accepted, so an empty
    // DBTabelle means no table was chosen.
    if (index == 0 && List1->currentItem())
        m_gewaehlt = List1->currentItem()->text();
    if (index == 0)
        accept();
    else
        reject();
}
