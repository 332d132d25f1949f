// The structure editor's buttons: close, new and delete field, new and delete index, import
// of another table's fields, print, and attaching the table to an external source or
// detaching it.
#include "structure/frmExtTabelle.h"
#include "structure/frmIndexNeu.h"
#include "structure/frmTabellenStruktur.h"
#include "structure/StrukturDruck.h"
#include "structure/StrukturHilfen.h"

#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Texte.h"

#include "Meldungen.h"
#include "TDBGrid.h"
#include "XArrayDB.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace struktur;

// The button's index picks the action, and Escape in KeyDown comes here with 0. The engine's error
// list is emptied before and after an action, so errors left by one command do not show up in the
// next. Closing returns at once, so nothing more runs here after close().
void frmTabellenStruktur::Command1_Click(int index)
{
    dao::DBEngine::ClearErrors();
    switch (index) {
    case 0: close(); return;
    case 1: neuesFeld(); break;
    case 2: feldLoeschen(); break;
    case 3: neuerIndex(); break;
    case 4: indexLoeschen(); break;
    case 5: strukturImportieren(); break;
    case 6:
        if (mTabelle)
            StrukturDruckDienst().tabelle(mTabelle->Name(), true);
        break;
    case 7: externeVerbindung(); break;
    default: break;
    }
    dao::DBEngine::ClearErrors();
}

void frmTabellenStruktur::neuesFeld()
{
    TDBGrid* g = TDBGrid1[0];
    // A second press while the new row holds unsaved input saves that row instead of starting
    // another one.
    if (mNeuesFeldAktiv && g->DataChanged()) {
        g->Update();
        return;
    }
    if (!g->isEnabled() || !g->AllowAddNew())
        return;
    g->setFocus();
    if (!g->NeueZeileBeginnen())
        return;
    QCoreApplication::processEvents();
    // Entering the name starts the new row, which fills in the other cells.
    feldSpalte(spName)->setValue(FeldnameEindeutig(QStringLiteral("Neufeld")));
    // OnAddNew sets mNeuesFeldAktiv, so the flag shows whether it has already run. If not, it is
    // called here, because feldZeileSpeichern needs the field object it creates.
    if (!mNeuesFeldAktiv)
        OnAddNew();
    g->setEditActive(true);
}

// Selects just the current row and lets the grid delete it; the question and the delete in the
// table are in BeforeDelete. A row still being added has no field in the table yet, so it is left
// alone.
void frmTabellenStruktur::feldLoeschen()
{
    TDBGrid* g = TDBGrid1[0];
    if (!mNeuesFeldAktiv && g->AddNewMode() == 0 && !g->Bookmark().isNull()) {
        g->setDataChanged(false);
        g->selBookmarks().Clear();
        g->selBookmarks().Add(g->Bookmark());
        g->DeleteSelected();
    }
    StrukturSchalterSetzen(false);
}

void frmTabellenStruktur::neuerIndex()
{
    // Open input in the fields grid is saved first, and a refused save ends here, so the index
    // dialog opens on the table as it is stored.
    if (TDBGrid1[0]->DataChanged() && !TDBGrid1[0]->Update())
        return;
    frmIndexNeu dialog(this);
    dialog.exec();
    if (dialog.OKStatus())
        IndizesLaden();
    StrukturSchalterSetzen(false);
}

void frmTabellenStruktur::indexLoeschen()
{
    TDBGrid* g = TDBGrid1[1];
    if (!g->Bookmark().isNull()) {
        g->setDataChanged(false);
        g->selBookmarks().Clear();
        g->selBookmarks().Add(g->Bookmark());
        g->DeleteSelected();
    }
    StrukturSchalterSetzen(false);
}

// --- Import of a field structure ----------------------------------------------------------------

void frmTabellenStruktur::strukturImportieren()
{
    if (TDBGrid1[0]->DataChanged() && !TDBGrid1[0]->Update())
        return;
    int filter = 1;
    const QString datei = DateiOeffnenWaehlen(this, QStringLiteral("Datenbankstruktur importieren"), DateiFilter(-2),
                                              PfadVonDatei(gDatenbankPfad), filter);
    // Stays empty when no file or no table is chosen; the import is then skipped and only the
    // buttons are set again.
    QString tabelle;
    if (!datei.isEmpty()) {
        frmExtTabelle waehler(this);
        waehler.DBName(datei, 1);
        waehler.exec();
        tabelle = waehler.DBTabelle();
    }
    if (!tabelle.isEmpty()) {
        dao::DatabasePtr quelle;
        try {
            quelle = gArbeitsbereich->OpenDatabase(datei, false, true);
        } catch (const DaoError& e) {
            MsgBox(QStringLiteral("Fehler beim \u00d6ffnen der Import-Datenbank!\r\rNr: ") + QString::number(e.Number)
                   + QStringLiteral(" Beschreibung: ") + e.Description);
        }
        if (quelle) {
            try {
                const dao::TableDefPtr td = quelle->GetTableDefs().Item(tabelle);
                QStringList abgelehnt;
                for (const auto& f : td->GetFields()) {
                    // FeldKopieVorbereiten copies from mFeld into a free mNeuesFeld, so the source
                    // field has to be put there first; a field that belongs to another table
                    // cannot be appended itself.
                    mFeld = f;
                    FeldKopieVorbereiten();
                    const auto& eigene = mTabelle->GetFields();
                    // The copy goes behind the table's last field: if that one has position 7, the
                    // copy gets 8. In a table without fields it keeps the position it brought
                    // along.
                    if (eigene.Count() > 0)
                        mNeuesFeld->SetOrdinalPosition(eigene.Item(eigene.Count() - 1)->OrdinalPosition() + 1);
                    if (eigene.Contains(mNeuesFeld->Name()))
                        continue;  // a field of that name stays as it is
                    try {
                        mTabelle->GetFields().Append(mNeuesFeld);
                    } catch (const DaoError& e) {
                        abgelehnt << mNeuesFeld->Name() + QStringLiteral(": ") + e.Description;
                    }
                }
                FelderLaden();
                // The copying left this flag set. If it stayed set, the next saved row would be
                // taken for a field rebuild and ask about copying the data.
                mFeldKopieAktiv = false;
                mNeuesFeldAktiv = false;
                if (!abgelehnt.isEmpty())
                    MsgBox(QStringLiteral("Folgende Felder konnten nicht \u00fcbernommen werden:\r\r") + abgelehnt.join(CR));
            } catch (const DaoError& e) {
                MsgBox(QStringLiteral("Fehler beim \u00d6ffnen der Import-Tabelle!\r\rNr: ") + QString::number(e.Number)
                       + QStringLiteral(" Beschreibung: ") + e.Description);
            }
            quelle->Close();
        }
    }
    StrukturSchalterSetzen(false);
}

// --- Attach and detach ------------------------------------------------------------------------

namespace {
const QString kWarnung = QStringLiteral("Bitte beachten Sie, dass dadurch alle bisher verf\u00fcgbaren\rDatenfelder und Dateninhalte in "
                                        "der internen Tabelle nicht\rmehr verf\u00fcgbar sind.\r\r");
const QString kFortfahren = QStringLiteral("\r\rM\u00f6chten Sie jetzt fortfahren?");
} // namespace

void frmTabellenStruktur::externeVerbindung()
{
    if (!mTabelle)
        return;
    if (IstVerknuepft(*mTabelle))
        verbindungAufheben();
    else
        verbindungFestlegen();
}

void frmTabellenStruktur::verbindungAufheben()
{
    if (!JaNeinFrage(QStringLiteral("M\u00f6chten Sie die externe Verbindung\r\rTabelle: ") + mTabelle->SourceTableName()
                     + QStringLiteral("\rVerbindung: ") + mTabelle->Connect() + QStringLiteral("\r\raufheben?\r\r") + kWarnung
                     + QStringLiteral("Eine L\u00f6schung von Daten findet hierbei nicht statt.\rDie interne Tabelle wird gel\u00f6scht "
                                      "und Sie k\u00f6nnen dann\rneue Datenfelder f\u00fcr die dann neue Tabelle erzeugen.")
                     + kFortfahren))
        return;
    try {
        // Deleting an attached table definition removes the link only; the records stay in the
        // external source.
        gDatenbank->GetTableDefs().Delete(mTabelle->Name());
    } catch (const DaoError& e) {
        FehlerMelden(QStringLiteral("Fehler beim L\u00f6schen des alten Tabellen-Objektes!"), e);
        return;
    }
    gDatenbank->GetTableDefs().Refresh();
    mNeueTabelle = true;
    // This definition exists only in memory and has no fields. feldZeileSpeichern appends it to
    // the database with its first saved field, which is why mNeueTabelle is set.
    mTabelle = gDatenbank->CreateTableDef(Text1_0->text());
    setWindowTitle(QStringLiteral("Tabellenstruktur neu erstellen"));
    FelderLaden();
    IndizesLaden();
    StrukturSchalterSetzen(false);
    InfoExternAnzeigen();
}

// The source is chosen and checked before anything changes; the old table is then replaced by
// the link in one transaction, so that a cancelled choice or a refused link keeps the old table
// and its records.
void frmTabellenStruktur::verbindungFestlegen()
{
    // Kept because the text box may hold another name by now, and because the old table has to be
    // found again after a rollback.
    const QString alterName = mTabelle->Name();
    if (!mNeueTabelle) {
        long long anzahl = 0;
        try {
            anzahl = mTabelle->RecordCount();
        } catch (const DaoError&) {
        }
        if (anzahl > 0
            && !JaNeinFrage(QStringLiteral("Achtung! In der bisherigen Tabelle befinden sich Daten.\r\rTabelle: ") + alterName
                            + QStringLiteral("\rDatens\u00e4tze: ") + QString::number(anzahl)
                            + QStringLiteral("\r\rM\u00f6chten Sie diese jetzt l\u00f6schen?\r\r") + kWarnung
                            + QStringLiteral("Bei dieser Aktion werden die Daten aus der Datenbank gel\u00f6scht!") + kFortfahren))
            return;
    }
    int art = 1;
    const QString pfad = DateiOeffnenWaehlen(this, QStringLiteral("Datenbank als verkn\u00fcpfte Tabelle einf\u00fcgen"), DateiFilter(-1),
                                             PfadVonDatei(gDatenbankPfad), art);
    if (pfad.isEmpty())
        return;
    QString quelle, connect;
    // For these entries the chosen file is the table itself, so the link names its folder as the
    // database. With art 2 and C:/Daten/kunden.dbf, quelle becomes KUNDEN and connect is entry 1
    // of gIsamTypen followed by DATABASE=, the folder and a semicolon.
    if (art >= 2 && art <= 11) {
        quelle = DateinameOhneEndung(pfad, false).toUpper();
        connect = gIsamTypen.value(art - 1) + QStringLiteral("DATABASE=") + PfadVonDatei(pfad) + QStringLiteral(";");
    } else {
        frmExtTabelle waehler(this);
        waehler.DBName(pfad, art);
        waehler.exec();
        quelle = waehler.DBTabelle();
        // Here the whole file path is the database. Art 1 has no type text and keeps the leading
        // semicolon, giving ;DATABASE=C:/Daten/alt.mdb; while other entries put their type text in
        // front and drop that semicolon.
        connect = (art == 1 ? QString() : gIsamTypen.value(art - 1)) + QStringLiteral(";DATABASE=").mid(art == 1 ? 0 : 1) + pfad
                  + QStringLiteral(";");
    }
    if (!quelle.isEmpty()) {
        dao::Workspace& ws = *gArbeitsbereich;
        // Names the step in progress; it is changed before the link is made, so the catch reports
        // the step that failed.
        QString satz = QStringLiteral("Fehler beim L\u00f6schen des alten Tabellen-Objektes!");
        try {
            ws.BeginTrans();
            if (!mNeueTabelle)
                gDatenbank->GetTableDefs().Delete(alterName);
            QString name = Text1_0->text();
            // Checked after the delete, so the table's own former name is free and can be used
            // again.
            TabellennameEindeutig(name);
            satz = QStringLiteral("Fehler beim Einf\u00fcgen des externen Objektes!");
            auto link = gDatenbank->CreateTableDef(name, 0, quelle, connect);
            gDatenbank->GetTableDefs().Append(link);
            ws.CommitTrans();
            mTabelle = gDatenbank->GetTableDefs().Item(name);
            Text1_0->setText(name);
            mNeueTabelle = false;
        } catch (const DaoError& e) {
            try {
                // The rollback may itself fail, for instance when no transaction was begun; that
                // error is dropped so that the first one is reported.
                ws.Rollback();
            } catch (const DaoError&) {
            }
            // The rollback brings the old table back in the database, so the collection is read
            // again and mTabelle is taken from it afresh.
            gDatenbank->GetTableDefs().Refresh();
            if (!mNeueTabelle && gDatenbank->GetTableDefs().Contains(alterName))
                mTabelle = gDatenbank->GetTableDefs().Item(alterName);
            FehlerMelden(satz, e);
        }
        FelderLaden();
        IndizesLaden();
    }
    StrukturSchalterSetzen(false);
    InfoExternAnzeigen();
}
