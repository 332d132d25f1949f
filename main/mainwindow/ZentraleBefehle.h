#pragma once
// What the data centre's buttons and its context menu do on the selected row. The list itself
// (frmZentrale) calls these.
#include <QString>
#include <functional>

class frmZentrale;

// Button `index` of the data centre: 0 "Öffnen", 1 "Neu", 2 "Bearbeiten", 3 "Schließen".
// Enter and a double click on the list press button 0.
void ZentraleKnopfGedrueckt(frmZentrale& zentrale, int index);
// Closes the database and unloads the data centre with its frame (its button "Schließen" and the
// main window's Datei > Schließen).
void DatenbankMitZentraleSchliessen();
// The context menu of the current row (right mouse button on the list).
void ZentraleObjektMenueZeigen(frmZentrale& zentrale);
// Enables and captions the buttons for the current row after the list or the row changed.
void ZentraleKnoepfeSetzen(frmZentrale& zentrale);

// The windows the data centre opens that belong to other subsystems; each subsystem sets its
// entry when it is built. Without one, the command says that the window is not yet available
// (a stored query then opens in a data sheet).
struct ZentraleFensterDienste {
    std::function<void(const QString& tabelle, const QString& text)> Maske;                                  // frmMaske.DefText
    std::function<void(const QString& tabelle, const QString& text, const QString& pfad)> MaskenGenerator;   // DefTextMaske
    std::function<void(const QString& tabelle, const QString& text, const QString& pfad)> TabellenGenerator; // DefTextTSK
    std::function<void(bool maske, const QString& tabelle, const QString& text, const QString& pfad)> TextEditor;
    std::function<void(const QString& abfrage)> Abfrage;                                                      // frmAbfrage.DatenQuelle
    std::function<void()> StrukturGenerator;                                                                  // frmStruktur, modal
};
ZentraleFensterDienste& ZentraleFenster();
