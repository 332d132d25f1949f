#pragma once
// The report's file exports that work from its content: RTF, XML and XLS (a BIFF5 workbook
// through the engine's Excel writer), and the export settings the caller hands over as
// key/value pairs ("Export.Path", "Export.File", ... "Export.Mail.Body"). PDF is painted from
// the pages by the report engine itself.
//
// The engine's export destination, in order:
//   ExportEinstellungen e = ExportEinstellungen::aus(format, parameter);
//   QString datei = e.zielDatei();              // empty or !e.leise: ask the user for the name
//   QString fehler;
//   if (!reportExportieren(daten, e.format, datei, &fehler)) ... report the error
//   if (e.alsMail && !mailSenden(e, datei, transport, &fehler)) ... report the error
#include "MailTransport.h"
#include "ReportExportDaten.h"

#include <QHash>
#include <QString>

// The export keys as the caller sets them (the keys are compared without regard to case).
struct ExportEinstellungen {
    QString format;                 // "PDF", "RTF", "XML", "XLS" (upper case)
    QString pfad;                   // Export.Path
    QString datei;                  // Export.File
    bool leise = false;             // Export.Quiet "1": write without asking for the file name
    bool alsMail = false;           // Export.SendAsMail
    bool mailDialog = false;        // Export.Mail.ShowDialog
    QString mailAn;                 // Export.Mail.TO
    QString mailBcc;                // Export.Mail.BCC
    QString betreff;                // Export.Mail.Subject
    QString text;                   // Export.Mail.Body

    static ExportEinstellungen aus(const QString& format, const QHash<QString, QString>& parameter);
    // Path and file joined ("" when no file is named); a file name that is a path by itself
    // is taken as it is.
    QString zielDatei() const;
    // The file filter and the extension of the format, for the file dialog ("*.rtf", "rtf").
    QString endung() const { return format.toLower(); }
};

// Whether reportExportieren writes the format ("RTF", "XML", "XLS"; case ignored).
bool exportFormatGeschrieben(const QString& format);

// Writes `daten` in `format` to `datei`. The file is written under a temporary name and renamed
// at the end, so a failure leaves an existing file as it was. False with a German text in
// `fehler` when the format is unknown or the file cannot be written.
bool reportExportieren(const ReportExportDaten& daten, const QString& format, const QString& datei,
                       QString* fehler = nullptr);

// The three writers, each giving the whole file.
QByteArray rtfAusgabe(const ReportExportDaten& daten);
QByteArray xmlAusgabe(const ReportExportDaten& daten);
// Throws nothing: a text the workbook cannot hold is written shortened (255 characters) or
// with "?" for characters outside its code page; more rows than a sheet holds go on to
// further sheets. False with a German text in `fehler` only when the writer refuses.
bool xlsAusgabe(const ReportExportDaten& daten, QByteArray& ausgabe, QString* fehler = nullptr);

// Sends the written file `datei` as the settings ask: to Export.Mail.TO (and BCC) with subject
// and body ("Reportausgabe" when empty). Both values of Export.Mail.ShowDialog go through the
// user's mail program, which shows the message before it is sent.
bool mailSenden(const ExportEinstellungen& einstellungen, const QString& datei, MailTransport& transport,
                QString* fehler = nullptr);
