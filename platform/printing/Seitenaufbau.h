#pragma once
// The page set-up of printed pages: four margins in twips, the orientation and the printer,
// kept as one text of six parts joined by ";": left;top;right;bottom;orientation;printer.
// Orientation 0 is portrait, 1 landscape. The printer part is the printer's name, followed by
// "|" and the paper size's key ("A4", "Letter") when one was chosen.
#include <QString>

class QWidget;

struct Seitenaufbau {
    int RandLinks = 1134;   // 2 cm
    int RandOben = 1134;
    int RandRechts = 1134;
    int RandUnten = 1134;
    int Ausrichtung = 0;
    QString Drucker;        // "name|paper"; empty: the default printer and its paper

    // The stored text; parts that are missing or no number keep the defaults above. Numbers
    // are read with "." as the decimal point and rounded to whole twips (halves to even).
    static Seitenaufbau AusText(const QString& text);
    QString AlsText() const;
    QString DruckerName() const;
    QString PapierSchluessel() const;
    bool operator==(const Seitenaufbau&) const = default;
};

// Qt's page set-up dialog over the values; true (and the values changed) when the user
// confirms. While an answer script runs (Meldungen.h), art "Seitenaufbau" is answered with the
// six-part text (confirmed) or false (cancelled); the shown text is the current six-part text.
bool SeitenaufbauDialog(Seitenaufbau& seite, QWidget* owner = nullptr);
