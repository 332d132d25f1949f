#pragma once
// The report output dialog: the report file, the destination (screen, printer, fax, export
// file, or asked at print time), copies, which records, the export type with its file and the
// e-mail settings, and the report date. It keeps no data of its own: the report selection
// (ReportAuswahl.h) loads it, fills it, shows it modally, reads it back once it has hidden
// itself and unloads it. The report file list List1 and its Del key are in DruckLLListe.cpp.
#include <QDialog>
#include <QString>

class C1Elastic;
class Mh3dCheck;
class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TDBDate;
class TDBNumber;
class TDBText;

class DruckLL : public QDialog {
    Q_OBJECT
public:
    // Loads the one instance (its load step runs) / stores its place and deletes it. Instanz()
    // is null outside the two.
    static DruckLL* Laden();
    static void Entladen();
    static DruckLL* Instanz();

    // True when the dialog was left by "Abbruch", Esc or its close box.
    bool Druckabbruch = false;
    // Index 0..4 of the chosen destination of Art.
    int AusgabeZielRpt = 0;
    // The selected entry of List1 when the dialog closed for output, change or a new report.
    QString Tag() const { return m_tag; }
    // The number of the last pressed button: 1 output, 2 change the report, 3 new report.
    QString ListenTag() const { return m_listenTag; }

    // Shows the dialog modally; returns when it has hidden itself.
    void ZeigenModal();

    QRadioButton* Art[5] = {};        // Bildschirm, Drucker, Fax, Datei, Abfragen
    TDBNumber* Kopien = nullptr;
    C1Elastic* VSElastic1 = nullptr;
    C1Elastic* VideoSoftElastic2 = nullptr; // the frame of the report list
    QListWidget* List1 = nullptr;
    QRadioButton* Option2[2] = {};    // Alle Datensätze, Aktueller (Markierte) Datensatz
    QCheckBox* MitTabelle = nullptr;
    C1Elastic* C1Elastic2 = nullptr;  // options of the export file
    C1Elastic* C1Elastic1 = nullptr;  // "Format"
    QRadioButton* DateiArt[4] = {};   // PDF, XML, RTF, Excel
    TDBText* Exportdatei = nullptr;
    Mh3dCheck* EmailAusgabe = nullptr;
    TDBText* EMailAdresse = nullptr;
    TDBText* EMailBetreff = nullptr;
    TDBText* EMailText = nullptr;
    TDBDate* Reportdatum = nullptr;
    QPushButton* commask[7] = {};     // 0 Abbruch, 1 OK, 2 Report ändern, 3 Neuer Report, 4 and 6 "..."

    void commask_Click(int index);
    void Art_Click(int index);
    void DateiArt_Click(int index);
    void EmailAusgabe_Click();
    void List1_DblClick();
    // The Del key released on the list (any other key does nothing).
    void List1_KeyUp(int taste);

    // The export type's extension ("PDF", "XML", "RTF", "XLS") and caption ("Excel" for XLS).
    static QString Endung(int dateiArt);
    static QString Bezeichnung(int dateiArt);
    // The text of the export file with its file name's extension replaced by the type's; a
    // file name without "." stays as it is.
    static QString EndungErsetzen(const QString& datei, const QString& endung);
    // What the file button's dialog proposes for the export file text: its folder and name.
    static void ExportdateiVorschlag(const QString& text, int dateiArt, QString& ordner, QString& name);

protected:
    void changeEvent(QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    explicit DruckLL(QWidget* parent = nullptr);
    ~DruckLL() override;
    void aufbauen();
    void aktivieren();
    void schliessen();
    int gewaehlteDateiArt() const;
    void exportdateiWaehlen();
    void emailTextZeigen();
    void emailTextVerlassen();
    void neuerReportWaehlen();
    void knoepfeNachListe();
    void hilfe(const QString& text);

    QString m_tag;
    QString m_listenTag = QStringLiteral("0");
    bool m_schliesstSelbst = false;
};
