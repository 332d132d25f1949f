#pragma once
// Datora's report engine. It loads a list, label or card project (Reportprojekt), takes the
// fields and variables a report run defines, lays the records out page by page and sends the
// pages to the preview, a printer, the fax queue or a file (PDF here, RTF, XML and XLS through
// the export writers).
//
// The page-break contract of a list: the first print() opens page 1 with its page objects and
// the table heading; each later print() closes the page and opens the next. printFields() adds
// a row and answers kWiederholen when it does not fit, but on a page whose table is still empty
// it places the row clipped and answers 0, so a run never loops for ever; three repeats in a row
// without anything placed become kDruckfehler all the same. printFieldsEnd() adds the footer
// (Sum and Count since the last footer). Labels fill the label grid row by row, a card takes a
// page. Pages outside the chosen page range are laid out but not sent.
//
// The files in this folder share the work: ReportJob.cpp (job, options, data, print start),
// ReportLayout.cpp (pages), ReportFormeln.cpp (expressions), ReportZiele.cpp (destinations),
// ReportDialoge.cpp (progress box, options dialog, file dialog, preview window).
#include "IReportJob.h"
#include "ReportSeiten.h"
#include "Reportprojekt.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <memory>

class MailTransport;
class QDialog;
class QPainter;
class QPrinter;
class QProgressDialog;

namespace Report {
class Formelwerk;
}

class ReportJob : public IReportJob {
public:
    ReportJob();
    ~ReportJob() override;
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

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
    QString fehlerGegenstand() const override { return m_fehlerGegenstand; }
    int previewDisplay(const QString& projekt, const QString& pfad, QWidget* fenster) override;
    int previewDeleteFiles(const QString& projekt, const QString& pfad) override;

    // --- Beyond the calls of a run ----------------------------------------------------------
    // The printer of destinations 1 and 16 (empty: the system's default); the options dialog
    // sets it too.
    void setDruckername(const QString& name) { m_druckername = name; }
    QString druckername() const { return m_druckername; }
    // The pages kept for the preview of a project (null when none are kept).
    std::shared_ptr<const Report::Reportausgabe> vorschau(const QString& projekt) const;
    // A window showing the kept pages of a project (null when none are kept); the caller
    // shows it and owns it.
    QDialog* vorschaufenster(const QString& projekt, QWidget* fenster) const;
    // The pages of the running (or last ended) job.
    const Report::Reportausgabe& ausgabe() const { return *m_ausgabe; }
    // The progress box once it exists.
    QProgressDialog* fortschrittsbox() const;
    // The printer of the running job once it has been opened.
    const QPrinter* drucker() const { return m_drucker.get(); }
    // The mail hand-over of exports sent as mail (null: the desktop's mail program).
    void setMailTransport(MailTransport* transport) { m_mailTransport = transport; }
    // The file the last export wrote.
    QString exportdatei() const { return m_exportdatei; }

private:
    struct Eintrag {
        QString name;
        QString text;
        int typ = 0;
        QImage bild;
    };
    // ReportJob.cpp
    static void eintragen(QList<Eintrag>& liste, const Eintrag& eintrag);
    const Eintrag* nachschlagen(const QString& name) const;
    void jobZuruecksetzen();
    int pruefen(bool listenaufruf);
    QString exportParameter(const char* schluessel) const;
    // ReportLayout.cpp
    int seiteOeffnen();
    int seiteSchliessen();
    void seitenobjekteSetzen(Report::Bereich nurBereich, bool alle);
    void objektSetzen(const Report::Projektobjekt& o, QPointF ursprung);
    double tabellenkopfSetzen();
    int zeileSetzen(const QStringList& zellen, const QFont& schrift, bool fuss, const QVariantList& werte = {});
    double zeilenhoehe(const QStringList& zellen, const QFont& schrift) const;
    int etikettSetzen();
    int karteSetzen();
    void datensatzFesthalten();
    int wiederholen();
    void fortschritt() { m_wiederholungen = 0; }
    // ReportZiele.cpp
    int druckerOeffnen();
    int seiteAusgeben(const Report::Reportseite& seite);
    int ausgabeBeenden();
    int exportieren();
    bool seiteImBereich(int nummer) const;
    int printGetOptionConst(int option) const;
    // ReportDialoge.cpp
    int optionsdialog(QWidget* fenster, const QString& titel, const QString& text);

    friend class Report::Formelwerk;

    // Data.
    QList<Eintrag> m_felder, m_variablen;
    // Options.
    QHash<int, int> m_jobOptionen;
    QHash<int, QString> m_jobTexte;
    QHash<int, int> m_druckOptionen;
    QHash<int, QString> m_druckTexte;
    QList<QPair<QString, QString>> m_exportParameter;
    QString m_druckername;
    // The job.
    std::unique_ptr<Report::Reportprojekt> m_projekt;
    std::unique_ptr<Report::Formelwerk> m_formeln;
    QSet<QString> m_benutzt;        // lower-case names the project references
    QString m_projektpfad;
    int m_art = 0;
    bool m_gestartet = false;
    int m_dauerfehler = Report::kOk; // kDateiDefekt stays until printEnd
    bool m_geprueft = false;
    bool m_abgebrochen = false;
    QString m_boxTitel;
    QPointer<QWidget> m_fenster;
    QPointer<QProgressDialog> m_box;
    // Layout.
    std::shared_ptr<Report::Reportausgabe> m_ausgabe;
    Report::Reportseite m_seite;     // the page being laid out
    bool m_seiteOffen = false;
    int m_seitennummer = 0;
    double m_tabelleY = 0;
    bool m_tabelleLeer = true;
    int m_etikett = 0;               // label cells used on the page
    int m_wiederholungen = 0;
    // Output.
    std::unique_ptr<QPrinter> m_drucker;
    std::unique_ptr<QPainter> m_maler;
    int m_gedruckt = 0;              // pages sent to the printer
    QString m_exportdatei;
    QString m_fehlerGegenstand;     // what the last error was about; kept past printEnd
    MailTransport* m_mailTransport = nullptr;
    QMap<QString, std::shared_ptr<Report::Reportausgabe>> m_vorschauen; // by project path
};
