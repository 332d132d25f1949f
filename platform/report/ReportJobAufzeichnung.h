#pragma once
// A report job that records every call and answers from a script: tests of a report run check
// the calls, their order and arguments, and steer the run through the results it gets back
// (a -998 from print, a -99 from the progress box, an error in the record loop).
//
//   ReportJobAufzeichnung job;
//   job.ergebnisseVorgeben("print", {Report::kWiederholen});   // first print -998, then 0
//   job.benutzteFelder = {"Name"};                               // isFieldUsed("name") == 1
//   run(job);
//   QCOMPARE(job.namen().count("printFields"), 3);
//   QCOMPARE(job.ausgaben[0].value("Name"), "Müller");
#include "IReportJob.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

class ReportJobAufzeichnung : public IReportJob {
public:
    struct Aufruf {
        QString name;          // the call's name as in IReportJob ("printFields")
        QStringList argumente; // its arguments as text (a picture as "Bild BxH")
        QString text() const;  // "name(arg1, arg2)"
    };
    struct Eintrag {
        QString name;
        QString text;
        int typ = 0;
        QImage bild;
    };
    // What a print, printFields or printFieldsEnd call that returned 0 had to print: the
    // call's name under "" and every field and variable defined at that moment by its name.
    using Ausgabe = QMap<QString, QString>;

    // --- Script -----------------------------------------------------------------------------
    // The results `aufruf` returns on its next calls, one a call; afterwards its standard.
    void ergebnisseVorgeben(const QString& aufruf, const QList<int>& ergebnisse);
    // The result `aufruf` returns when nothing is scripted (0 unless set).
    void standardErgebnis(const QString& aufruf, int ergebnis);
    // The names isFieldUsed / isVariableUsed answer 1 for (compared without regard to case);
    // with alleBenutzt every name is used.
    QSet<QString> benutzteFelder, benutzteVariablen;
    bool alleBenutzt = false;
    // The file dialog's answer: the path it writes, and its result.
    QString dateiDialogPfad;
    int dateiDialogErgebnis = Report::kOk;
    // The destination the options dialog chooses.
    int dialogZiel = Report::kZielVorschau;
    // Labels a page: every that many successful print calls of a label project open a page.
    int etikettenJeSeite = 1;

    // --- Record -----------------------------------------------------------------------------
    QList<Aufruf> aufrufe;
    QStringList namen() const;       // the calls' names in order
    QStringList texte() const;       // the calls as text in order
    QList<Ausgabe> ausgaben;
    QList<Eintrag> felder, variablen; // as defined now
    QString feldText(const QString& name) const;
    QString variablenText(const QString& name) const;
    QHash<int, int> optionen;        // printSetOption
    QHash<int, QString> optionsTexte; // printSetOptionString
    QList<QStringList> parameter;    // xSetParameter: {erweiterung, schluessel, wert}
    QString parameterWert(const QString& schluessel) const;
    int art = 0;                     // the kind given at the print start
    QString projekt;                 // the project given at the print start
    int seite = 0;                   // getCurrentPage; counted by print
    bool offen = false;              // between jobOpen and jobClose

    // --- IReportJob -------------------------------------------------------------------------
    int jobOpen(int sprache) override;
    void jobClose() override;
    int setOption(int option, int wert) override;
    int setOptionString(int option, const QString& wert) override;
    QString getOptionString(int option) override;
    int selectFileDlgTitleEx(QWidget* fenster, const QString& titel, int objekttyp,
                             QString& pfad) override;
    void defineFieldStart() override;
    void defineVariableStart() override;
    void defineField(const QString& name, const QString& text, int typ) override;
    void defineVariable(const QString& name, const QString& text, int typ) override;
    void defineFieldHandle(const QString& name, const QImage& bild, int typ) override;
    void defineVariableHandle(const QString& name, const QImage& bild, int typ) override;
    int isFieldUsed(const QString& name) override;
    int isVariableUsed(const QString& name) override;
    int printWithBoxStart(int art, const QString& projekt, int druckoptionen, int boxtyp,
                          QWidget* fenster, const QString& boxTitel) override;
    int defineLayout(QWidget* fenster, const QString& titel, int art,
                     const QString& projekt) override;
    int printOptionsDialogTitle(QWidget* fenster, const QString& titel,
                                const QString& text) override;
    int printGetOption(int option) override;
    int printSetOption(int option, int wert) override;
    int printSetOptionString(int option, const QString& wert) override;
    int xSetParameter(int typ, const QString& erweiterung, const QString& schluessel,
                      const QString& wert) override;
    int getCurrentPage() override;
    int setBoxText(const QString& text, int prozent) override;
    int print() override;
    int printFields() override;
    int printFieldsEnd() override;
    int printEnd(int option) override;
    int previewDisplay(const QString& projekt, const QString& pfad, QWidget* fenster) override;
    int previewDeleteFiles(const QString& projekt, const QString& pfad) override;

private:
    int aufzeichnen(const QString& name, const QStringList& argumente);
    void festhalten(const QString& name);
    static void eintragen(QList<Eintrag>& liste, const Eintrag& eintrag);
    static const Eintrag* finden(const QList<Eintrag>& liste, const QString& name);
    static bool enthalten(const QSet<QString>& namen, const QString& name);

    QHash<QString, QList<int>> m_vorgaben;
    QHash<QString, int> m_standard;
    int m_druckeAufSeite = 0;
};
