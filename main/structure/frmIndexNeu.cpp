/*
 * Builds one new index for the table whose name stands in the calling editor and appends it to
 * that table. The constructor looks the table up, offers its fields and keeps it in m_tabelle; a
 * double click or Return in the list adds a field to the text in Text1[1]. On OK, Command1_Click
 * cuts that text apart again, so the text with its signs and semicolons is the record of the
 * chosen fields and their order. The outcome is left in m_ok and in the dialog's return code.
 */
#include "structure/frmIndexNeu.h"
#include "structure/frmTabellenStruktur.h"
#include "structure/StrukturHilfen.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace struktur;

frmIndexNeu::frmIndexNeu(frmTabellenStruktur* editor) : QDialog(editor)
{
    setObjectName(QStringLiteral("frmIndexNeu"));
    setWindowTitle(QStringLiteral("Index hinzuf\u00fcgen"));
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Struktur32.ico")));
    auto* haupt = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Text1[0] = new QLineEdit(this);
    Text1[0]->setToolTip(QStringLiteral("Name f\u00fcr den neuen Index"));
    Text1[1] = new QLineEdit(this);
    Text1[1]->setToolTip(QStringLiteral("Einzelfelder f\u00fcr den Indexaufbau"));
    List1 = new QListWidget(this);
    List1->setToolTip(QStringLiteral("Felder zum Indexaufbau (Auswahl per Enter/Doppelclick) "));
    form->addRow(QStringLiteral("Name"), Text1[0]);
    form->addRow(QStringLiteral("Indexaufbau"), Text1[1]);
    form->addRow(QStringLiteral("Verf\u00fcgbare Felder"), List1);
    haupt->addLayout(form);
    const char* const texte[] = {"Prim\u00e4rschl\u00fcssel", "Wert erforderlich", "Eindeutig", "Nullwert ignorieren"};
    auto* flaggen = new QHBoxLayout;
    // The check boxes use the indexes 3 to 6, so Check1[0] to Check1[2] stay null.
    for (int i = 3; i <= 6; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(texte[i - 3]), this);
        flaggen->addWidget(Check1[i]);
    }
    haupt->addLayout(flaggen);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    Command1[1] = new QPushButton(QStringLiteral("OK"), this);
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    for (int i : {1, 0}) {
        Command1[i]->setAutoDefault(false);
        knoepfe->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    haupt->addLayout(knoepfe);
    Command1[1]->setEnabled(false);

    // Ticking the primary key ticks unique and required as well; taking the tick away leaves both
    // as they are.
    connect(Check1[3], &QCheckBox::toggled, this, [this](bool an) {
        if (an) {
            Check1[5]->setChecked(true);
            Check1[4]->setChecked(true);
        }
    });
    for (QLineEdit* t : Text1)
        connect(t, &QLineEdit::textChanged, this, &frmIndexNeu::schalterSetzen);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { IndexFeldHinzufuegen(); });
    List1->installEventFilter(this);
    for (QLineEdit* t : Text1)
        t->installEventFilter(this);

    FensterPosition(this, false);
    SchriftartenZuweisen(this);
    const QString tabelle = editor ? editor->Text1_0->text() : QString();
    // Without a table of that name m_tabelle stays null, and OK then closes the dialog without
    // creating anything.
    if (gDatenbank && gDatenbank->GetTableDefs().Contains(tabelle)) {
        m_tabelle = gDatenbank->GetTableDefs().Item(tabelle);
        for (const auto& f : m_tabelle->GetFields())
            if (f->Type() != dao::dbLongBinary && f->Type() != dao::dbMemo)
                List1->addItem(f->Name());
    }
}

frmIndexNeu::~frmIndexNeu() { FensterPosition(this, true); }

void frmIndexNeu::schalterSetzen() { Command1[1]->setEnabled(!Text1[0]->text().isEmpty() && !Text1[1]->text().isEmpty()); }

// Each added field gets a leading "+", with ";" between the entries: picking Name and then Ort
// gives "+Name;+Ort". For a descending field the user changes the sign to "-" in the text.
void frmIndexNeu::IndexFeldHinzufuegen()
{
    if (!List1->currentItem() || !List1->currentItem()->isSelected())
        return;
    QString text = Text1[1]->text();
    if (!text.isEmpty())
        text += QLatin1Char(';');
    Text1[1]->setText(text + QLatin1Char('+') + List1->currentItem()->text());
}

bool frmIndexNeu::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return in the list adds the marked field, elsewhere it moves on to the next control.
        // Returning true keeps the key from the dialog's own handling.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == List1)
                IndexFeldHinzufuegen();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmIndexNeu::Command1_Click(int index)
{
    if (index == 1 && m_tabelle) {
        try {
            auto ix = m_tabelle->CreateIndex();
            ix->SetName(Text1[0]->text());
            // A primary key is made unique and required even if those ticks were removed
            // afterwards, and it is never set to ignore nulls.
            const bool primaer = Check1[3]->isChecked();
            ix->SetPrimary(primaer);
            ix->SetUnique(primaer || Check1[5]->isChecked());
            ix->SetRequired(primaer || Check1[4]->isChecked());
            ix->SetIgnoreNulls(!primaer && Check1[6]->isChecked());
            QStringList teile;
            TextZerlegen(Text1[1]->text(), QStringLiteral(";"), teile);
            for (const QString& teil : teile) {
                // An empty piece, such as the one after the semicolon in "+Name;", adds no field.
                if (teil.trimmed().isEmpty())
                    continue;
                auto f = ix->CreateField();
                // "-Datum" becomes the field Datum with the descending attribute; for "+Datum" the
                // attributes are not set.
                if (teil.contains(QLatin1Char('-')))
                    f->SetAttributes(dao::dbDescending);
                QString name = teil;
                TextErsetzen(name, QStringLiteral("-"), QString());
                TextErsetzen(name, QStringLiteral("+"), QString());
                f->SetName(name.trimmed());
                ix->GetFields().Append(f);
            }
            // The index is appended last, when its name, flags and fields are complete. m_ok
            // follows it, so an error in any step leaves it false.
            m_tabelle->GetIndexes().Append(ix);
            m_ok = true;
        } catch (const DaoError& e) {
            FehlerMelden(QStringLiteral("Fehler beim Hinzuf\u00fcgen des Index!"), e);
        }
    }
    // The dialog closes after a reported error too; the caller tells the cases apart by the return
    // code or OKStatus().
    hide();
    done(m_ok ? Accepted : Rejected);
}
