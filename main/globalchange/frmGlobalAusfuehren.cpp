// Running the action of the global change window and storing its statement as a query.
// Every run is one transaction on the program's workspace (nested in the user's own when the
// main window holds one open): a statement that fails, a record that cannot be written and a
// cancel take the whole run back, so a run either happens in full or not at all.
#include "globalchange/Laufanzeige.h"
#include "globalchange/frmGlobal.h"

#include "startup/Programmzustand.h"

#include "DaoError.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "Wert.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
const QString CR = QStringLiteral("\r");

QString fehlerZeilen(const DaoError& e, const QString& kopf = QStringLiteral("Nr: "))
{
    return CR + CR + kopf + QString::number(e.Number) + CR + QStringLiteral("Beschreibung: ") + e.Description;
}

void zuruecknehmen()
{
    try {
        gArbeitsbereich->Rollback();
    } catch (const DaoError&) {
    }
}

const QString kAbgebrochen = QStringLiteral("Der Vorgang wurde abgebrochen.") + CR + QStringLiteral("Die Daten sind unver\u00e4ndert.");

// One count-up rule during a run.
struct Lauf {
    dao::Field* feld = nullptr;
    int typ = 0;
    std::optional<QVariant> wert;  // what the next record receives; none: the start value did not read
};
} // namespace

void frmGlobal::Ausfuehren()
{
    const bool sqlSeite = VideoSoftIndexTab1->currentIndex() == 2;
    // The action takes the selection the preview shows: a typed one not yet applied is applied
    // first, and one the engine refuses stops the action.
    if (!sqlSeite && SuchVorschrift->toPlainText() != m_selektionImFeld) {
        SuchvorschriftAlt = SuchVorschrift->toPlainText();
        const bool ok = selektionAnwenden(SuchVorschrift->toPlainText());
        VorschauZaehlen();
        if (!ok)
            return;
    }
    // Only what the action button offers runs (a table, rules, a statement).
    knoepfeSetzen();
    if (!Command1[1]->isEnabled())
        return;
    QString frage = QStringLiteral("Soll die Aktion jetzt durchgef\u00fchrt werden?");
    if (!sqlSeite)
        frage += CR + QStringLiteral("Betroffene Datens\u00e4tze: ") + QString::number(m_anzahl);
    frage += CR + CR + QStringLiteral("Bitte noch einmal best\u00e4tigen!");
    if (MsgBox(frage, vbYesNo + vbQuestion + vbDefaultButton1, windowTitle()) != vbYes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_sanduhr = true;
    if (m_art == Aktionsart::Hochzaehlen)
        HochzaehlenAusfuehren();
    else
        AktionsabfrageAusfuehren();
    sanduhrAus();
    hilfe(QString());
}

void frmGlobal::sanduhrAus()
{
    if (m_sanduhr)
        QApplication::restoreOverrideCursor();
    m_sanduhr = false;
}

void frmGlobal::vorschauAuffrischen()
{
    if (m_vorschau) {
        try {
            m_vorschau->Requery();
        } catch (const DaoError&) {
        }
        TDBGrid1->ReBind();
    }
    VorschauZaehlen();
}

void frmGlobal::AktionsabfrageAusfuehren()
{
    if (!gDatenbank)
        return;
    hilfe(QStringLiteral("Aktionsabfrage l\u00e4uft. Bitte warten..."));
    const QString sql = AktionsanweisungBilden();
    dao::DBEngine::ClearErrors();
    long long anzahl = 0;
    std::optional<DaoError> fehler;
    bool abgebrochen = false;
    // The statement is checked, and the other databases it names are reached, before the
    // transaction begins (SQLite attaches them outside transactions only).
    try {
        gDatenbank->CreateQueryDef(QString(), sql);
    } catch (const DaoError& e) {
        fehler = e;
    }
    bool zuSpaet = false;  // cancelled while the commit ran: the changes stay
    if (!fehler) {
        Laufanzeige anzeige(windowTitle() + QStringLiteral(" l\u00e4uft ..."), 0);
        gDatenbank->SetProgressHandler(2000, [&] { return abgebrochen = abgebrochen || anzeige.abgebrochen(); });
        try {
            gArbeitsbereich->BeginTrans();
            try {
                gDatenbank->Execute(sql, dao::dbFailOnError);
                anzahl = gDatenbank->RecordsAffected();
                // A cancel pressed after the engine's last look at it (the end of the statement
                // or its rule check) still takes the run back, up to the commit.
                if (anzeige.jetztAbgebrochen()) {
                    abgebrochen = true;
                    zuruecknehmen();
                } else {
                    gArbeitsbereich->CommitTrans();
                    zuSpaet = anzeige.jetztAbgebrochen();
                }
            } catch (const DaoError&) {
                zuruecknehmen();
                throw;
            }
        } catch (const DaoError& e) {
            fehler = e;
        }
        gDatenbank->SetProgressHandler(0, {});
    }
    sanduhrAus();
    if (abgebrochen || (fehler && fehler->Number == 3426)) {
        MsgBox(kAbgebrochen);
        return;
    }
    if (fehler) {
        MsgBox(QStringLiteral("Bei der Durchf\u00fchrung der Aktionsabfrage ist ein Fehler aufgetreten!") + fehlerZeilen(*fehler));
        return;
    }
    MsgBox((zuSpaet ? QStringLiteral("Der Abbruch kam zu sp\u00e4t: Die \u00c4nderungen waren bereits gespeichert.") + CR + CR : QString())
           + QStringLiteral("Es wurden ") + QString::number(anzahl) + QStringLiteral(" Datens\u00e4tze bearbeitet!"));
    vorschauAuffrischen();
    Text2->setPlainText(sql);
}

void frmGlobal::HochzaehlenAusfuehren()
{
    hilfe(QStringLiteral("Hochz\u00e4hlen l\u00e4uft. Bitte warten..."));
    dao::RecordsetPtr walker;
    try {
        if (m_vorschau)
            walker = m_vorschau->Clone();
    } catch (const DaoError&) {
    }
    const QList<Hochzaehlregel> zeilen = HochzaehlregelnLesen(UpdateVorschrift->toPlainText());
    if (!walker || UpdateVorschrift->toPlainText().trimmed().isEmpty()) {
        sanduhrAus();
        MsgBox(QStringLiteral("Es wurden 0 Datens\u00e4tze ge\u00e4ndert!"));
        return;
    }
    QList<Lauf> regeln;
    for (const Hochzaehlregel& z : zeilen) {
        Lauf l;
        if (!z.Feld.isEmpty() && walker->GetFields().Contains(z.Feld)) {
            l.feld = &walker->GetFields()[z.Feld];
            l.typ = l.feld->Type();
            l.wert = HochzaehlStartwert(l.typ, z.Startwert);
        }
        regeln.append(l);
    }

    long long geaendert = 0;
    long long nummer = 0;
    std::optional<DaoError> zuweisungsfehler;  // the first field that could not take its value
    long long zuweisungsNummer = 0;
    std::optional<DaoError> schreibfehler;     // a record that could not be written ends the run
    bool abgebrochen = false;
    bool begonnen = false;
    {
        Laufanzeige anzeige(QStringLiteral("Hochz\u00e4hlen l\u00e4uft ..."), m_anzahl);
        try {
            gArbeitsbereich->BeginTrans();
            begonnen = true;
        } catch (const DaoError& e) {
            schreibfehler = e;
        }
        if (!schreibfehler) {
            try {
                walker->MoveFirst();
            } catch (const DaoError&) {
            }
            while (!walker->Eof()) {
                ++nummer;
                anzeige.setStand(nummer);
                if (anzeige.abgebrochen()) {
                    abgebrochen = true;
                    break;
                }
                try {
                    walker->Edit();
                } catch (const DaoError& e) {
                    schreibfehler = e;
                    break;
                }
                for (Lauf& r : regeln) {
                    if (!r.feld) {
                        if (!zuweisungsfehler) {
                            zuweisungsfehler = DaoError(3265, dao::DBEngine::ErrorText(3265));
                            zuweisungsNummer = nummer;
                        }
                        continue;
                    }
                    if (!HochzaehlTypGespeichert(r.typ))
                        continue;
                    try {
                        if (!r.wert)
                            throw DaoError(3421, dao::DBEngine::ErrorText(3421));
                        r.feld->SetValue(*r.wert);
                    } catch (const DaoError& e) {
                        if (!zuweisungsfehler) {
                            zuweisungsfehler = e;
                            zuweisungsNummer = nummer;
                        }
                    }
                    try {
                        r.wert = HochzaehlFolgewert(r.typ, r.feld->Value(), r.wert.value_or(QVariant()));
                    } catch (const DaoError&) {
                    }
                }
                try {
                    walker->Update();
                    ++geaendert;
                } catch (const DaoError& e) {
                    schreibfehler = e;
                    try {
                        walker->CancelUpdate();
                    } catch (const DaoError&) {
                    }
                    break;
                }
                walker->MoveNext();
            }
            // A cancel pressed during the last records still takes the run back.
            if (!abgebrochen && !schreibfehler && anzeige.jetztAbgebrochen())
                abgebrochen = true;
        }
    }
    try {
        walker->Close();
    } catch (const DaoError&) {
    }
    sanduhrAus();

    if (abgebrochen || schreibfehler) {
        if (begonnen)
            zuruecknehmen();
        if (abgebrochen)
            MsgBox(kAbgebrochen);
        else
            MsgBox(QStringLiteral("Der Datensatz ") + QString::number(nummer) + QStringLiteral(" der Vorschau konnte nicht gespeichert werden!")
                   + fehlerZeilen(*schreibfehler) + CR + CR + QStringLiteral("Es wurde nichts ge\u00e4ndert."));
        vorschauAuffrischen();
        return;
    }
    QString meldung = QStringLiteral("Es wurden ") + QString::number(geaendert) + QStringLiteral(" Datens\u00e4tze ge\u00e4ndert!");
    bool behalten = true;
    if (zuweisungsfehler) {
        // Fields that could not take their values: the user decides whether the rest is kept.
        meldung += CR + CR + QStringLiteral("Beim \u00c4ndern sind Fehler bei der Feldzuweisung aufgetreten!") + CR
                   + QStringLiteral("Erster Fehler bei Datensatz ") + QString::number(zuweisungsNummer) + QStringLiteral(":")
                   + fehlerZeilen(*zuweisungsfehler) + CR + CR + QStringLiteral("Sollen die \u00c4nderungen \u00fcbernommen werden?");
        behalten = MsgBox(meldung, vbYesNo + vbQuestion + vbDefaultButton2, windowTitle()) == vbYes;
    }
    try {
        if (behalten)
            gArbeitsbereich->CommitTrans();
        else
            gArbeitsbereich->Rollback();
    } catch (const DaoError& e) {
        zuruecknehmen();
        MsgBox(QStringLiteral("Die \u00c4nderungen konnten nicht gespeichert werden!") + fehlerZeilen(e));
        vorschauAuffrischen();
        return;
    }
    if (!zuweisungsfehler)
        MsgBox(meldung);
    vorschauAuffrischen();
}

// The old query of that name goes only when the new one is stored: both happen in one
// transaction, and a statement the engine refuses leaves the old query in place.
void frmGlobal::AbfrageSpeichern()
{
    if (!gDatenbank)
        return;
    const QString name = QueryCombo->currentText();
    const QString sql = Text2->toPlainText();
    bool offen = false;
    try {
        gDatenbank->CreateQueryDef(QString(), sql);
        gArbeitsbereich->BeginTrans();
        offen = true;
        if (gDatenbank->GetQueryDefs().Contains(name))
            gDatenbank->GetQueryDefs().Delete(name);
        m_abfrage = gDatenbank->CreateQueryDef(name, sql);
        gArbeitsbereich->CommitTrans();
        offen = false;
        gDatenbank->GetQueryDefs().Refresh();
    } catch (const DaoError& e) {
        if (offen)
            zuruecknehmen();
        MsgBox(QStringLiteral("Fehler beim Speichern der Abfrage!") + fehlerZeilen(e, QStringLiteral("Fehler: ")));
    }
}
