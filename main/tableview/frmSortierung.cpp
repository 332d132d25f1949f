/*
 * Lets the user put together a list of sort fields and builds the new SQL from it. The caller
 * passes recordset and SQL to RecSet and shows the dialog; the first show event loads the field
 * names. m_sql is both input and result: OK replaces it with the sorted SQL, while each way of
 * cancelling empties it, and the caller reads it afterwards.
 */
#include "frmSortierung.h"

#include "Dao.h"
#include "queries/Suchtexte.h"
#include "startup/Fenster.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kOhne = QStringLiteral("(ohne)");
// Field types that Form_Load leaves out of the choice.
constexpr int kLongBinary = 11, kMemo = 12;
}

frmSortierung::frmSortierung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSortierung"));
    setWindowTitle(QStringLiteral("Sortierung einstellen"));
    setModal(true);
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Sortierfeld")), 0, 0, 1, 3);
    m_sortFeld = new QComboBox;
    m_sortFeld->setObjectName(QStringLiteral("SortFeld"));
    l->addWidget(m_sortFeld, 1, 0, 1, 3);
    m_richtung[0] = new QRadioButton(QStringLiteral("aufstg."));
    m_richtung[1] = new QRadioButton(QStringLiteral("abstg."));
    m_richtung[0]->setChecked(true);
    l->addWidget(m_richtung[0], 2, 0);
    l->addWidget(m_richtung[1], 2, 1);
    const char* texte[] = {"Abbruch", "OK", "Hinzufügen"};
    // The position in texte is the index Command1_Click acts on, so the order of the three texts
    // is fixed.
    for (int i = 0; i < 3; ++i) {
        m_knoepfe[i] = new QPushButton(QString::fromUtf8(texte[i]));
        m_knoepfe[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Buttons in a QDialog are auto default otherwise, and Enter could then trigger the one
        // with the focus instead of OK.
        m_knoepfe[i]->setAutoDefault(false);
        connect(m_knoepfe[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    l->addWidget(m_knoepfe[2], 2, 2);
    l->addWidget(new QLabel(QStringLiteral("Vorhandene Sortierung")), 3, 0, 1, 3);
    m_liste = new QListWidget;
    m_liste->setObjectName(QStringLiteral("List1"));
    l->addWidget(m_liste, 4, 0, 1, 3);
    m_alteSortierung = new QLabel(QStringLiteral("Alte Sortierung"));
    m_alteSortierung->setObjectName(QStringLiteral("Mh3dLabel1"));
    m_alteSortierung->setWordWrap(true);
    m_alteSortierung->setFrameShape(QFrame::StyledPanel);
    l->addWidget(m_alteSortierung, 5, 0, 1, 3);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(m_knoepfe[0]);
    knoepfe->addWidget(m_knoepfe[1]);
    l->addLayout(knoepfe, 6, 0, 1, 3);
    l->setRowStretch(4, 1);
    m_knoepfe[1]->setDefault(true);
    resize(380, 360);
}

frmSortierung::~frmSortierung()
{
    // A dialog that was never shown had no position applied by Form_Load, so it skips the
    // counterpart call.
    if (m_geladen)
        FensterPosition(this, true);
}

void frmSortierung::RecSet(dao::Recordset& recordset, const QString& sql)
{
    // Only a pointer is kept: the recordset has to live until Form_Load has read its fields.
    m_rs = &recordset;
    m_sql = sql;
}

void frmSortierung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events can repeat; the fields are loaded on the first one only, so entries already
    // listed survive.
    if (!m_geladen)
        Form_Load();
}

void frmSortierung::Form_Load()
{
    m_geladen = true;
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
    m_sortFeld->clear();
    m_sortFeld->addItem(kOhne);
    if (m_rs) {
        const dao::Fields& felder = m_rs->GetFields();
        for (int i = 0; i < felder.Count(); ++i)
            if (felder[i].Type() != kLongBinary && felder[i].Type() != kMemo)
                m_sortFeld->addItem(felder[i].SourceTable() + QLatin1Char('.') + felder[i].Name());
    }
    m_sortFeld->setCurrentIndex(0);
    const QString alt = AlteSortierung(m_sql);
    if (!alt.isEmpty())
        m_alteSortierung->setText(alt);
}

void frmSortierung::Command1_Click(int index)
{
    if (index == 2) {
        hinzufuegen();
        return;
    }
    if (index == 1) {
        QStringList eintraege;
        for (int i = 0; i < m_liste->count(); ++i)
            eintraege << m_liste->item(i)->text();
        // The entries go over from top to bottom with their leading "+ " or "- ", which carries
        // the direction.
        m_sql = SortierungSetzen(m_sql, eintraege);
    } else {
        m_sql.clear();
    }
    // Hiding also ends exec(), but sets no accepted result; the caller tells OK from Abbruch by
    // RecSource().
    hide();
}

void frmSortierung::hinzufuegen()
{
    const int i = m_sortFeld->currentIndex();
    if (i < 0)
        return;
    if (i == 0) {
        m_liste->clear();
        return;
    }
    m_liste->addItem((m_richtung[0]->isChecked() ? QStringLiteral("+ ") : QStringLiteral("- ")) + m_sortFeld->itemText(i));
    // A field taken into the list leaves the choice, so it cannot be added twice.
    m_sortFeld->removeItem(i);
    // The next field moves up to index i. With "(ohne)", A and B, adding A selects B; adding B,
    // the last, leaves nothing selected, which the check for i < 0 catches on the next click.
    m_sortFeld->setCurrentIndex(i < m_sortFeld->count() ? i : -1);
}

// Esc and the close box arrive here without passing Command1_Click, so the text is emptied here
// too.
void frmSortierung::reject()
{
    m_sql.clear();
    QDialog::reject();
}
