#pragma once
// The report engine as a report run drives it: one job, opened once by the main window and
// used by one run at a time. Each call stands for one call of the engine the run was written
// against, with the same arguments, option numbers, codes and text forms (ReportCodes.h).
//
// The order a run follows:
//   getOptionString (extension) → selectFileDlgTitleEx (when no project is given) →
//   defineFieldStart / defineVariableStart and define... (sample values) → printWithBoxStart
//   (-22: the project does not exist) → defineLayout (designer) or printOptionsDialogTitle /
//   printSetOption / xSetParameter → per record define... (isFieldUsed first), setBoxText,
//   print / printFields (-998: page break and the same record again) → printFieldsEnd →
//   printEnd → previewDisplay and previewDeleteFiles.
#include "ReportCodes.h"

#include <QImage>
#include <QString>

class QWidget;

class IReportJob {
public:
    virtual ~IReportJob() = default;

    // --- Job --------------------------------------------------------------------------------
    // Opens the job; returns its handle (> 0), or a negative code.
    virtual int jobOpen(int sprache) = 0;
    virtual void jobClose() = 0;
    // Job-wide options the main window sets; accepted and kept.
    virtual int setOption(int option, int wert) = 0;
    virtual int setOptionString(int option, const QString& wert) = 0;
    // kOptEndungEtikett / kOptEndungListe / kOptEndungKarte: "lbl", "lst", "crd".
    virtual QString getOptionString(int option) = 0;
    // Asks for a project file in the folder of `pfad` with the filter "*.ext" of the kind in
    // `objekttyp` (plus kDateiNeuErlaubt: a new name is allowed). kAbbruch when cancelled; the
    // chosen path is written to `pfad`.
    virtual int selectFileDlgTitleEx(QWidget* fenster, const QString& titel, int objekttyp,
                                     QString& pfad) = 0;

    // --- Data -------------------------------------------------------------------------------
    virtual void defineFieldStart() = 0;
    virtual void defineVariableStart() = 0;
    // A field (a table row's value in a list) or a variable (everything else), replaced by
    // name, the name compared without regard to case.
    virtual void defineField(const QString& name, const QString& text, int typ) = 0;
    virtual void defineVariable(const QString& name, const QString& text, int typ) = 0;
    virtual void defineFieldHandle(const QString& name, const QImage& bild, int typ) = 0;
    virtual void defineVariableHandle(const QString& name, const QImage& bild, int typ) = 0;
    // 1 when the loaded project uses the name, else 0.
    virtual int isFieldUsed(const QString& name) = 0;
    virtual int isVariableUsed(const QString& name) = 0;

    // --- Print job --------------------------------------------------------------------------
    // Loads the project and starts the job; the progress box with `boxTitel` appears at the
    // first setBoxText. kProjektFehlt when the file does not exist, kDateiDefekt when it cannot
    // be read.
    virtual int printWithBoxStart(int art, const QString& projekt, int druckoptionen, int boxtyp,
                                  QWidget* fenster, const QString& boxTitel) = 0;
    // The designer for the project (writes a new one when it does not exist yet).
    virtual int defineLayout(QWidget* fenster, const QString& titel, int art,
                             const QString& projekt) = 0;
    // The options dialog "Ausgabeeinstellungen" (destination, printer, copies, pages);
    // kAbbruch when cancelled.
    virtual int printOptionsDialogTitle(QWidget* fenster, const QString& titel,
                                        const QString& text) = 0;
    virtual int printGetOption(int option) = 0;
    virtual int printSetOption(int option, int wert) = 0;
    virtual int printSetOptionString(int option, const QString& wert) = 0;
    // A key of an export module (`erweiterung` the format, "PDF"; keys in ReportCodes.h).
    virtual int xSetParameter(int typ, const QString& erweiterung, const QString& schluessel,
                              const QString& wert) = 0;
    // The page being printed, from 1 (0 before the first page).
    virtual int getCurrentPage() = 0;
    // The progress box's text and percentage; kAbbruch once "Abbruch" was pressed.
    virtual int setBoxText(const QString& text, int prozent) = 0;

    // A list: the first call opens page 1 with its page objects and the table heading, every
    // later one closes the page and opens the next. Labels and cards: places the variables in
    // the next label or on the next card. kWiederholen when it did not fit.
    virtual int print() = 0;
    // A list: one table row from the fields; kWiederholen when it does not fit on the page.
    virtual int printFields() = 0;
    // A list: the table footer (sums and counts since the last footer); kWiederholen when it
    // does not fit.
    virtual int printFieldsEnd() = 0;
    // Ends the job and sends the pages to the destination (the preview keeps them until
    // previewDeleteFiles). kAbbruch after a cancel.
    virtual int printEnd(int option) = 0;
    // What the last error of the run was about, to be named in its message (MeldungsText): the
    // file an export could not write, what in the project is wrong. Empty when nothing is known;
    // it lasts until the next print start.
    virtual QString fehlerGegenstand() const { return {}; }

    // --- Preview ----------------------------------------------------------------------------
    virtual int previewDisplay(const QString& projekt, const QString& pfad, QWidget* fenster) = 0;
    virtual int previewDeleteFiles(const QString& projekt, const QString& pfad) = 0;
};
