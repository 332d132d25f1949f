/*
 * Carries out what the user asks for on the selected row of the data centre, by button or by
 * context menu. Both ways read the row into a Zeile and branch on its kind; the menu hands its
 * first entry on to ZentraleKnopfGedrueckt, so opening and generating are decided in one place.
 * Other windows are reached through the function table returned by ZentraleFenster, and an empty
 * entry there leads to a notice or a substitute. Deleting asks for confirmation and then has the
 * list read again.
 */
#include "ZentraleBefehle.h"

#include "frmMain.h"
#include "frmZentrale.h"

#include "Dao.h"
#include "Meldungen.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Datenbank.h"
#include "startup/Definitionsdateien.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"
#include "maskwindow/frmMaske.h"
#include "queries/frmAbfrage.h"
#include "structure/frmStruktur.h"
#include "Maskendatei.h"
#include "maskdesign/MaskenGenerator.h"
#include "tableview/TabellenGenerator.h"
#include "tableview/TabellenStrukturEditor.h"
#include "tableview/frmTabelle.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

namespace {

// These texts are compared with what frmZentrale::Art returns, so they must match it letter for
// letter; a kind that matches none of them is ignored.
const QString kStandardMaske = QStringLiteral("Standard-Maske");
const QString kStandardTabelle = QStringLiteral("Standard-Tabelle");
const QString kBenutzerMaske = QStringLiteral("Benutzer-Maske");
const QString kBenutzerTabelle = QStringLiteral("Benutzer-Tabelle");
const QString kAbfrage = QStringLiteral("Tabellen-Abfrage");

// The current row of the list: kind, key and whether it is a placeholder.
struct Zeile {
    // The meaning of schluessel depends on art: a table name for the standard kinds, the path of
    // the definition file for the user kinds, the query name for a query.
    QString art, schluessel;
    bool platzhalter = false;
};

Zeile aktuelleZeile(frmZentrale& zentrale)
{
    Zeile z;
    // An empty list yields a Zeile with an empty art. It matches no kind, so the callers do
    // nothing with it.
    if (zentrale.Zeilenanzahl() == 0)
        return z;
    int zeile = zentrale.AktuelleZeile();
    // Without a current row the first one counts as selected.
    if (zeile < 0)
        zeile = 0;
    z.art = zentrale.Art(zeile);
    z.schluessel = zentrale.Schluessel(zeile);
    z.platzhalter = zentrale.IstPlatzhalter(zeile);
    return z;
}

void nichtVerfuegbar(const QString& was)
{
    MsgBox(was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."), vbOKOnly | vbInformation, gAnwendungsTitel);
}

// The windows of the other subsystems, called as they are built.
bool fensterOeffnen(const std::function<void()>& oeffner, const QString& name)
{
    // An empty std::function must not be called, since that throws std::bad_function_call; the
    // user gets a notice instead.
    if (!oeffner) {
        nichtVerfuegbar(name);
        return false;
    }
    oeffner();
    return true;
}

void strukturGeneratorAufrufen(frmZentrale& zentrale)
{
    // The order matters: the question about closing windows is put only after the password check
    // has passed, and a refusal of either leaves everything as it was.
    if (!AktionPasswortPruefen(9) || !FensterSchliessenFragen())
        return;
    if (ZentraleFenster().StrukturGenerator) {
        ZentraleFenster().StrukturGenerator();
    } else {
        // The dialog lives on the stack because exec returns only when it is closed.
        frmStruktur generator(frmMain::Instanz());
        generator.exec();
    }
    zentrale.setFocus();
    QApplication::processEvents();
}

void maskeOeffnen(const QString& tabelle, const QString& text)
{
    auto& f = ZentraleFenster();
    // The lambda captures by reference, which holds because fensterOeffnen calls it before this
    // function returns. The explicit empty std::function gives both branches of the conditional a
    // common type.
    fensterOeffnen(f.Maske ? [&] { f.Maske(tabelle, text); } : std::function<void()>(), QStringLiteral("Das Maskenfenster"));
}

// Callers fill either tabelle (start from a table) or text (start from an existing definition).
// pfad is filled only when the file itself is being edited and stays empty for a new definition.
void maskenGenerator(const QString& tabelle, const QString& text, const QString& pfad)
{
    auto& f = ZentraleFenster();
    fensterOeffnen(f.MaskenGenerator ? [&] { f.MaskenGenerator(tabelle, text, pfad); } : std::function<void()>(),
                   QStringLiteral("Der Masken-Generator"));
}

void tabellenGenerator(const QString& tabelle, const QString& text, const QString& pfad)
{
    auto& f = ZentraleFenster();
    fensterOeffnen(f.TabellenGenerator ? [&] { f.TabellenGenerator(tabelle, text, pfad); } : std::function<void()>(),
                   QStringLiteral("Der Tabellen-Generator"));
}

void abfrageOeffnen(const QString& name)
{
    auto& f = ZentraleFenster();
    if (f.Abfrage) {
        f.Abfrage(name);
        return;
    }
    // Until the query window is built, a stored query is shown in a data sheet.
    if (name.isEmpty())
        nichtVerfuegbar(QStringLiteral("Das Abfragefenster"));
    else
        TabelleOeffnen(name, QString());
}

QString definitionLesen(const Zeile& z) { return DefinitionsdateiLesen(z.schluessel); }

void abfrageLoeschen(frmZentrale& zentrale, const QString& name)
{
    if (MsgBox(QStringLiteral("Möchten Sie diese Abfrage löschen?\r\r") + name + QStringLiteral("\r\rBitte nochmal bestätigen!"),
               vbYesNo | vbQuestion, QStringLiteral("Abfrage löschen")) != vbYes)
        return;
    try {
        // Without an open database nothing is deleted and no message appears; a DAO error is
        // reported, and the list is read again in each of these cases.
        if (gDatenbank)
            gDatenbank->GetQueryDefs().Delete(name);
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Die Abfrage konnte nicht gelöscht werden!\r\rNr: ") + QString::number(e.Number) +
                   QStringLiteral("\rBeschreibung: ") + e.Description,
               vbOKOnly | vbExclamation, gAnwendungsTitel);
    }
    zentrale.ListenRefresh();
}

void dateiLoeschen(frmZentrale& zentrale, const QString& pfad)
{
    // A path without a file ends here, before any question is asked.
    if (!DateiVorhanden(pfad))
        return;
    if (MsgBox(QStringLiteral("Möchten Sie diese Datei löschen?\r\r") + pfad + QStringLiteral("\r\rBitte nochmal bestätigen!"),
               vbYesNo | vbQuestion, QStringLiteral("Datei löschen")) != vbYes)
        return;
    QFile datei(pfad);
    if (!datei.remove())
        MsgBox(QStringLiteral("Die Datei konnte nicht gelöscht werden!\r\rDatei: ") + pfad + QStringLiteral("\rBeschreibung: ") +
                   datei.errorString(),
               vbOKOnly | vbExclamation, gAnwendungsTitel);
    zentrale.ListenRefresh();
}

} // namespace

ZentraleFensterDienste& ZentraleFenster()
{
    // The table is built on the first call and handed out by reference, so an assignment to an
    // entry holds for later callers. StrukturGenerator is left empty here, which makes
    // strukturGeneratorAufrufen use its own frmStruktur.
    static ZentraleFensterDienste dienste = [] {
        ZentraleFensterDienste d;
        d.Abfrage = [](const QString& name) { AbfrageOeffnen(name); };
        d.Maske = [](const QString& tabelle, const QString& text) { MaskeOeffnen(tabelle, text); };
        d.TabellenGenerator = [](const QString& tabelle, const QString& text, const QString& pfad) {
            TabellenGeneratorOeffnen(tabelle, text, pfad);
        };
        d.MaskenGenerator = [](const QString& tabelle, const QString& text, const QString& pfad) {
            MaskenGeneratorOeffnen(tabelle, text, pfad);
        };
        d.TextEditor = [](bool maske, const QString& tabelle, const QString& text, const QString& pfad) {
            TextEditorOeffnen(maske, tabelle, text, pfad);
        };
        return d;
    }();
    return dienste;
}

void DatenbankMitZentraleSchliessen()
{
    DateiSchliessen();
    // Unloaded as every other window is, so its MDI frame goes with it.
    if (frmZentrale* z = frmZentrale::Instanz())
        FensterEntladen(z);
}

void ZentraleKnopfGedrueckt(frmZentrale& zentrale, int index)
{
    if (index == 3) {
        if (MsgBox(QStringLiteral("Möchten Sie die aktuelle Datenbank schließen?"), vbYesNo | vbQuestion,
                   QStringLiteral("Datenbank schließen")) == vbYes) {
            DatenbankMitZentraleSchliessen();
        }
        // Button 3 is handled before any look at tables or rows, so it also works on an empty
        // database. After a yes, zentrale may be gone and must not be used any more.
        return;
    }
    if (index < 0 || index > 2)
        return;
    // Without tables there is nothing to open or generate from, so each of the three remaining
    // buttons leads to the structure generator.
    if (!zentrale.TabellenVorhanden()) {
        MsgBox(QStringLiteral("Es sind noch keine Tabellen in der Datenbank definiert!\rDer Struktur-Generator wird daher jetzt aufgerufen."),
               vbOKOnly, gAnwendungsTitel);
        strukturGeneratorAufrufen(zentrale);
        return;
    }
    const Zeile z = aktuelleZeile(zentrale);
    if (z.art.startsWith(QLatin1String("Benutzer-")) && z.platzhalter) {
        // "Benutzer-" has nine characters, so mid(9) leaves the word after it: "Benutzer-Maske"
        // gives "Maske", and the message then speaks of a "Standard-Maske" row.
        const QString wort = z.art.mid(9);
        MsgBox(QStringLiteral("Es ist noch keine ") + z.art + QStringLiteral(" vorhanden.\r\rSie können eine neue ") + z.art +
                   QStringLiteral(" erzeugen,\rindem Sie eine Standard-") + wort +
                   QStringLiteral("-Zeile\raktivieren und dann den Schalter 'Neu' betätigen."),
               vbOKOnly, gAnwendungsTitel);
        return;
    }
    // For the standard kinds the buttons 1 and 2 do the same: there is no file to edit, so both
    // start a new definition from the table.
    if (z.art == kStandardMaske) {
        if (index == 0)
            maskeOeffnen(z.schluessel, QString());
        else
            maskenGenerator(z.schluessel, QString(), QString());
    } else if (z.art == kBenutzerMaske) {
        const QString text = definitionLesen(z);
        // An unreadable file was reported; a file that is no mask opens nothing either.
        if (text.isEmpty())
            return;
        if (const QString fehler = MaskentextFehler(text, z.schluessel); !fehler.isEmpty()) {
            MsgBox(fehler, vbOKOnly | vbExclamation, gAnwendungsTitel);
            return;
        }
        if (index == 0)
            maskeOeffnen(QString(), text);
        else
            maskenGenerator(QString(), text, index == 1 ? QString() : z.schluessel);
    } else if (z.art == kStandardTabelle) {
        if (index == 0)
            TabelleOeffnen(z.schluessel, QString());
        else
            tabellenGenerator(z.schluessel, QString(), QString());
    } else if (z.art == kBenutzerTabelle) {
        if (index == 0) {
            const QString text = definitionLesen(z);
            // An unreadable file was reported; the standard view would show the wrong table.
            if (!text.isEmpty())
                TabelleOeffnen(QString(), text);
        } else {
            QApplication::processEvents();
            tabellenGenerator(QString(), definitionLesen(z), index == 1 ? QString() : z.schluessel);
        }
    } else if (z.art == kAbfrage) {
        // An empty name asks for a new query. Only button 1 does so; 0 and 2 both open the stored
        // one.
        abfrageOeffnen(index == 1 ? QString() : z.schluessel);
    }
}

void ZentraleObjektMenueZeigen(frmZentrale& zentrale)
{
    zentrale.setFocus();
    const Zeile z = aktuelleZeile(zentrale);
    const QString f = z.platzhalter ? QStringLiteral("1") : QStringLiteral("0");
    // Eight fixed slots, since PopupAuswahl returns the slot index plus one: slot 0 gives 1, slot
    // 3 gives 4, slot 5 gives 6. A slot left empty becomes a separator but keeps its number, so
    // the cases below hold for each kind of row. Moving an entry means changing its case too.
    QStringList eintraege(8);
    if (z.art == kStandardMaske) {
        // An entry reads caption;picture;disabled. With f as "1", a placeholder row shows the
        // entry greyed out.
        eintraege[0] = QStringLiteral("Neue Benutzer-Maske im Masken-Generator erzeugen;Generator;") + f;
        eintraege[1] = QStringLiteral("Neue Benutzer-Maske per Texteditor erzeugen;Brieftext;") + f;
    } else if (z.art == kStandardTabelle) {
        eintraege[0] = QStringLiteral("Neue Benutzer-Tabelle im Tabellen-Generator erzeugen;Generator;") + f;
        eintraege[1] = QStringLiteral("Neue Benutzer-Tabelle per Texteditor erzeugen;Brieftext;") + f;
    } else if (z.art == kBenutzerMaske || z.art == kBenutzerTabelle) {
        eintraege[0] = (z.art == kBenutzerMaske ? QStringLiteral("Per Masken-Generator bearbeiten;Generator;")
                                                : QStringLiteral("Per Tabellen-Generator bearbeiten;Generator;")) + f;
        eintraege[1] = QStringLiteral("Per Texteditor bearbeiten;Brieftext;") + f;
        if (!z.platzhalter)
            eintraege[3] = z.art + QStringLiteral(" Löschen;Löschen");
    } else if (z.art == kAbfrage) {
        eintraege[0] = z.platzhalter ? QStringLiteral("Neue Abfrage erzeugen;Abfragen") : QStringLiteral("Abfrage öffnen/bearbeiten;Abfragen");
        if (!z.platzhalter)
            eintraege[3] = QStringLiteral("Abfrage Löschen;Löschen");
    } else {
        // An empty list or an unknown kind shows no menu at all.
        return;
    }
    if (gDatenbank && gDatenbank->Updatable() && !gDatenbankNurLesen)
        eintraege[5] = QStringLiteral("Struktur-Generator aufrufen;Struktur");
    eintraege[7] = QStringLiteral("Zurück;abbruch");

    frmMain* haupt = frmMain::Instanz();
    const int wahl = haupt ? haupt->PopupAuswahl(eintraege, false) : 0;
    QApplication::processEvents();
    const bool standard = z.art == kStandardMaske || z.art == kStandardTabelle;
    switch (wahl) {
    case 1:
        // The button code reads the current row again. Button 1 creates from a standard row,
        // button 2 edits a user definition or opens the query.
        ZentraleKnopfGedrueckt(zentrale, standard ? 1 : 2);
        break;
    case 2: {
        auto& dienste = ZentraleFenster();
        const bool maske = z.art == kBenutzerMaske || z.art == kStandardMaske;
        if (!dienste.TextEditor) {
            nichtVerfuegbar(QStringLiteral("Der Texteditor für Definitionen"));
        } else if (standard) {
            dienste.TextEditor(maske, z.schluessel, QString(), QString());
        } else {
            dienste.TextEditor(maske, QString(), definitionLesen(z), z.schluessel);
        }
        break;
    }
    // Slot 3 is filled only for rows that are no placeholder, and only for user definitions and
    // queries, so the key here names a query or a file.
    case 4:
        if (z.art == kAbfrage)
            abfrageLoeschen(zentrale, z.schluessel);
        else
            dateiLoeschen(zentrale, z.schluessel);
        break;
    case 6:
        strukturGeneratorAufrufen(zentrale);
        break;
    // Covers 0 for a menu closed without a choice and 8 for "Zurück".
    default:
        break;
    }
}

void ZentraleKnoepfeSetzen(frmZentrale&) {}
