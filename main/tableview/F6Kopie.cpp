/*
 * Shows a recordset in a grid that cannot be edited and keeps the first column of the row the user
 * takes, both as displayed text and as raw value. The caller hands over the rows with
 * setDatenquelle and then the type with setFeldtyp, which has no effect while the grid has no
 * column. Taking a value hides the dialog rather than destroying it, so the caller can still read
 * the result afterwards.
 */
#include "F6Kopie.h"

#include "Dao.h"
#include "Ordner.h"
#include "RecordsetQuelle.h"
#include "TDBGrid.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QVBoxLayout>

namespace {
constexpr int vkReturn = 13, vkEscape = 27;
}

F6Kopie::F6Kopie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F6Kopie"));
    setWindowTitle(QStringLiteral("Feldinhalt kopieren"));
    setModal(true);
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Neukopie32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_grid = new TDBGrid;
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setMarqueeStyle(3);
    m_grid->setAllowAddNew(false);
    m_grid->setAllowDelete(false);
    m_grid->setAllowUpdate(false);
    m_grid->setRecordSelectors(false);
    m_grid->setExtendRightColumn(true);
    l->addWidget(m_grid);
    connect(m_grid, &TDBGrid::DblClick, this, &F6Kopie::wertUebernehmen);
    // Taken as the key goes down, before the grid moves on to the next row.
    connect(m_grid, &TDBGrid::KeyDown, this, [this](int& taste, int) {
        if (taste == vkReturn) {
            taste = 0;
            wertUebernehmen();
        } else if (taste == vkEscape) {
            taste = 0;
            m_wert.reset();
            hide();
        }
    });
    resize(320, 380);
}

F6Kopie::~F6Kopie()
{
    // Pairs with the call in showEvent; a list that was never shown skips both.
    if (m_geladen)
        FensterPosition(this, true);
    // The grid is a child widget and outlives m_quelle and m_rs, so it lets go of the source here;
    // the cast selects the raw-pointer overload.
    m_grid->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
}

void F6Kopie::setDatenquelle(std::shared_ptr<dao::Recordset> recordset)
{
    m_rs = std::move(recordset);
    m_quelle = std::make_shared<RecordsetQuelle>(m_rs);
    m_grid->setDatenquelle(std::static_pointer_cast<Zeilenquelle>(m_quelle));
}

void F6Kopie::setFeldtyp(int typ)
{
    if (m_grid->columns().Count() == 0)
        return;
    Column* s = m_grid->columns()[0];
    switch (typ) {
    case dao::dbCurrency: s->setNumberFormat(QStringLiteral("Currency")); s->setAlignment(1); break;
    case dao::dbDate: s->setNumberFormat(QStringLiteral("Short Date")); break;
    case dao::dbByte: case dao::dbInteger: case dao::dbLong: case dao::dbSingle: case dao::dbDouble:
        s->setAlignment(1);
        break;
    default: break;
    }
}

void F6Kopie::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shown again, the list keeps its place; positioning happens once per object.
    if (m_geladen)
        return;
    m_geladen = true;
    FensterPosition(this, false);
    m_grid->setFocus();
}

void F6Kopie::wertUebernehmen()
{
    // Without a current row nothing is taken and the list stays open.
    if (m_grid->Bookmark().isNull() || m_grid->columns().Count() == 0)
        return;
    m_wert = m_grid->columns()[0]->CellText(m_grid->Bookmark());
    m_rohwert = m_grid->columns()[0]->CellValue(m_grid->Bookmark());
    if (m_zwischenablage)
        QApplication::clipboard()->setText(*m_wert);
    hide();
}
