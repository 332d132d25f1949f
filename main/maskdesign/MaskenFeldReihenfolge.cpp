/*
 * Lets the user reorder the lines of a list and hands back the numbers attached to them. The
 * caller adds lines with Zeile, shows the dialog and reads Reihenfolge when OKStatus is true. The
 * list itself is the only store of the order: each move swaps two neighbours in place, and nothing
 * outside the dialog changes until the caller acts on the result.
 */
#include "MaskenFeldReihenfolge.h"

#include "startup/Fenster.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

MaskenFeldReihenfolge::MaskenFeldReihenfolge(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MaskenFeldReihenfolge"));
    setWindowTitle(QStringLiteral("Feld-Reihenfolge ändern"));
    auto* raster = new QGridLayout(this);
    m_liste = new QListWidget;
    m_liste->setObjectName(QStringLiteral("List1"));
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setMinimumSize(315, 215);
    m_liste->installEventFilter(this);
    raster->addWidget(m_liste, 0, 0, 5, 1);
    // The position in this array is the index Command1_Click receives; the layout below places the
    // buttons in another order.
    const char* texte[4] = {"Abbruch", "OK", "&Oben", "&Unten"};
    for (int i = 0; i < 4; ++i) {
        m_knopf[i] = new QPushButton(QString::fromUtf8(texte[i]));
        m_knopf[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Otherwise Enter could press a button that merely has auto-default, as push buttons in a
        // dialog do.
        m_knopf[i]->setAutoDefault(false);
        connect(m_knopf[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    raster->addWidget(m_knopf[2], 0, 1);
    raster->addWidget(m_knopf[3], 1, 1);
    raster->setRowStretch(2, 1);
    raster->addWidget(m_knopf[1], 3, 1);
    raster->addWidget(m_knopf[0], 4, 1);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
}

MaskenFeldReihenfolge::~MaskenFeldReihenfolge() { FensterPosition(this, true); }

void MaskenFeldReihenfolge::Zeile(const QString& text, int nummer)
{
    // Passing the list to the constructor appends the item and gives the list ownership.
    auto* zeile = new QListWidgetItem(text, m_liste);
    zeile->setData(Qt::UserRole, nummer);
}

QList<int> MaskenFeldReihenfolge::Reihenfolge() const
{
    QList<int> folge;
    for (int i = 0; i < m_liste->count(); ++i)
        folge.append(m_liste->item(i)->data(Qt::UserRole).toInt());
    return folge;
}

// Swaps text and number together, so they never separate, and moves the selection along so that
// repeated clicks carry the same line on. Both rows must exist; the callers check that.
void MaskenFeldReihenfolge::tauschen(int a, int b)
{
    QListWidgetItem* x = m_liste->item(a);
    QListWidgetItem* y = m_liste->item(b);
    const QString text = x->text();
    const QVariant nummer = x->data(Qt::UserRole);
    x->setText(y->text());
    x->setData(Qt::UserRole, y->data(Qt::UserRole));
    y->setText(text);
    y->setData(Qt::UserRole, nummer);
    m_liste->setCurrentRow(b);
}

void MaskenFeldReihenfolge::Command1_Click(int index)
{
    const int i = m_liste->currentRow();
    switch (index) {
    case 2:
        // Without a selection the row is -1, which fails this test and the one for moving down.
        if (i >= 1)
            tauschen(i, i - 1);
        break;
    case 3:
        if (i >= 0 && i < m_liste->count() - 1)
            tauschen(i, i + 1);
        break;
    case 1:
        m_ok = true;
        accept();
        break;
    default:
        m_ok = false;
        reject();
        break;
    }
}

bool MaskenFeldReihenfolge::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_liste && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            focusNextChild();
            // Reporting the key as handled keeps Enter from reaching the list or the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
