// Renaming the table through the structure editor's name box, and free table names.
#include "structure/frmTabellenStruktur.h"
#include "structure/StrukturHilfen.h"

#include "startup/Programmzustand.h"

#include "Meldungen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace struktur;

// Keeps the name as it stood on entry; Text1_LostFocus compares against it and puts it back when
// the rename fails.
void frmTabellenStruktur::Text1_GotFocus() { mAlterTabellenname = Text1_0->text(); }

void frmTabellenStruktur::Text1_LostFocus()
{
    if (Text1_0->text() != mAlterTabellenname && mTabelle) {
        // Only a table still being created gets a free name made for it; for an existing table the
        // typed name goes to SetName as it is.
        if (mNeueTabelle && !Text1_0->text().isEmpty()) {
            QString n = Text1_0->text();
            TabellennameEindeutig(n);
            if (Text1_0->text() != n) {
                MsgBox(QStringLiteral("Der Tabellenname ist bereits vorhanden. Es wird daher\rein noch nicht vorhandener Name erzeugt "
                                      "und verwendet.\r\rIhre Eingabe: ")
                       + Text1_0->text() + QStringLiteral("\rNeuer Tabellenname: ") + n);
                Text1_0->setText(n);
            }
        }
        try {
            // The engine checks the name (Jet's rules) and quotes it itself.
            mTabelle->SetName(Text1_0->text());
        } catch (const DaoError& e) {
            FehlerMelden(QStringLiteral("Fehler bei der Vergabe des Tabellennamens!"), e);
            Text1_0->setText(mAlterTabellenname);
            // The focus is still moving while this handler runs, so the return to the box waits
            // for the event loop. Leaving here also skips the Command1_Click below.
            QTimer::singleShot(0, Text1_0, [this] { Text1_0->setFocus(); });
            return;
        }
        mAlterTabellenname = Text1_0->text();
    }
    StrukturSchalterSetzen(false);
    if (mNeueTabelle && !Text1_0->text().isEmpty())
        QTimer::singleShot(0, this, [this] { Command1_Click(1); });
}

void frmTabellenStruktur::TabellennameEindeutig(QString& name)
{
    QString kandidat = name;
    // The number is appended to the typed name, not to the last attempt: with Kunden and Kunden1
    // taken, the result is Kunden2.
    for (int zaehler = 1; zaehler <= 1001 && gDatenbank && gDatenbank->GetTableDefs().Contains(kandidat); ++zaehler)
        kandidat = name + QString::number(zaehler);
    name = kandidat;
}
