#pragma once
// Shared procedures of the data windows around one record: the F3 search launcher with the search
// state a window keeps, and copying the current record to the clipboard through a template.
#include <QString>
#include <functional>

class QWidget;
namespace dao {
class Recordset;
}

// The search state of one data window.
struct SuchStatus {
    qint16 SuchArt = 0;     // 0 no search, 1 full text, 2 from-to, 3 selection
    bool Aktion = false;    // the last dialog set a search or switched it off (false: cancelled)
    QString Eingabe[4];     // what the dialog's three tabs held, at 1..3
    QString Bedingung;      // the WHERE condition, without the word WHERE
    QString Vorgabe;        // a preset handed to the dialog
};

// A stand-in for the F3 search dialog (tests register one): it gets the state to start from and
// fills it with its result (Aktion, and when that is set SuchArt, Bedingung and Eingabe).
using F3Suchdialog = std::function<void(SuchStatus& zustand, dao::Recordset& recordset)>;
void F3SuchdialogSetzen(F3Suchdialog dialog);

// Runs the F3 search dialog (frmF3Suche, or the registered stand-in) for a data window.
void F3SucheStarten(SuchStatus& zustand, QWidget* fenster, dao::Recordset& recordset);

// The text DatensatzKopieren puts on the clipboard: with a template its "{Feld}" placeholders
// filled and every "<crlf>" a line break; without one every field but pictures, one a line.
QString DatensatzText(const QString& vorlage, dao::Recordset& recordset);
// Puts the current record on the clipboard as text.
void DatensatzKopieren(const QString& vorlage, dao::Recordset& recordset);
