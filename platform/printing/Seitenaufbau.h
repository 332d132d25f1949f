#pragma once
// The page set-up of printed pages as it is stored: six parts joined by ";": left margin;
// right margin; top margin; bottom margin (twips); the page setting (0 portrait, 1 landscape);
// the page text (the printer's name, "|" and the paper's key, see PrintDocument::PageText).
// The options dialog, the print preview and the grid print read and write it through these
// functions only.
#include <QString>

class PrintDocument;
class QWidget;

struct Seitenaufbau {
    int RandLinks = 0;
    int RandRechts = 0;
    int RandOben = 0;
    int RandUnten = 0;
    int Einstellung = 0;
    QString Text;

    // Parts are trimmed; a missing part gives 0 (the text: empty), parts after the sixth are
    // ignored. A number part is read from its leading number with "." as the decimal point
    // ("12.5abc" 12.5, "x" 0) and rounded to a whole number, halves to the even neighbour. In
    // the text part "%3B" stands for ";" and "%25" for "%".
    static Seitenaufbau AusText(const QString& text);
    QString AlsText() const;
    // The values into a print document and back.
    void Anwenden(PrintDocument& dokument) const;
    static Seitenaufbau Von(const PrintDocument& dokument);
    bool operator==(const Seitenaufbau&) const = default;
};

// The leading number of a text with "." as the decimal point ("  12.5 mm" 12.5); 0 without one.
double FuehrendeZahl(const QString& text);

// Qt's page set-up dialog over the document's page set-up; true (and the document changed) when
// the user confirms. While an answer script runs (Meldungen.h), art "Seitenaufbau" is answered
// with the six-part text (confirmed) or false (cancelled); the shown text is the current one.
bool SeitenaufbauDialog(PrintDocument& dokument, QWidget* owner = nullptr);
