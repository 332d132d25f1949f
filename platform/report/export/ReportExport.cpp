/*
 * Reads the export settings from key/value pairs, writes the report data to a file in one of three
 * formats and passes a finished file to a mail transport. Exporting builds the whole content in
 * memory before it opens the target. Mailing needs the file to exist already, so it comes after a
 * successful export.
 */
#include "ReportExport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Walks all entries because a hash lookup would be case-sensitive. If two keys differ only in
// case, the hash's order decides which one counts. A missing key gives an empty string, the same
// as an empty value.
QString wert(const QHash<QString, QString>& parameter, const char* schluessel) {
    const QString gesucht = QString::fromLatin1(schluessel);
    for (auto it = parameter.cbegin(); it != parameter.cend(); ++it)
        if (it.key().compare(gesucht, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

// Anything but blank or "0" switches on: " 0 " is off, while "1" and even "false" are on.
bool schalter(const QHash<QString, QString>& parameter, const char* schluessel) {
    const QString w = wert(parameter, schluessel).trimmed();
    return !w.isEmpty() && w != QLatin1String("0");
}

void setze(QString* fehler, const QString& text) {
    if (fehler) *fehler = text;
}

const QString kStandardText = QStringLiteral("Reportausgabe");

} // namespace

ExportEinstellungen ExportEinstellungen::aus(const QString& format, const QHash<QString, QString>& parameter) {
    ExportEinstellungen e;
    e.format = format.trimmed().toUpper();
    e.pfad = wert(parameter, "Export.Path");
    e.datei = wert(parameter, "Export.File");
    e.leise = schalter(parameter, "Export.Quiet");
    e.alsMail = schalter(parameter, "Export.SendAsMail");
    e.mailDialog = schalter(parameter, "Export.Mail.ShowDialog");
    e.mailAn = wert(parameter, "Export.Mail.TO");
    e.mailBcc = wert(parameter, "Export.Mail.BCC");
    e.betreff = wert(parameter, "Export.Mail.Subject");
    e.text = wert(parameter, "Export.Mail.Body");
    return e;
}

// "out" and "a.rtf" give "out/a.rtf"; an absolute file name ignores the path. Without a path, a
// relative name stays relative to the working directory.
QString ExportEinstellungen::zielDatei() const {
    if (datei.trimmed().isEmpty()) return {};
    if (pfad.trimmed().isEmpty() || QDir::isAbsolutePath(datei)) return QDir::cleanPath(datei);
    return QDir::cleanPath(QDir(pfad).filePath(datei));
}

bool exportFormatGeschrieben(const QString& format) {
    const QString f = format.trimmed().toUpper();
    return f == QLatin1String("RTF") || f == QLatin1String("XML") || f == QLatin1String("XLS");
}

bool reportExportieren(const ReportExportDaten& daten, const QString& format, const QString& datei, QString* fehler) {
    const QString f = format.trimmed().toUpper();
    if (!exportFormatGeschrieben(f)) {
        setze(fehler, QStringLiteral("Das Exportformat \"%1\" wird nicht unterstützt.").arg(format));
        return false;
    }
    if (datei.trimmed().isEmpty()) {
        setze(fehler, QStringLiteral("Für den Export ist keine Datei angegeben."));
        return false;
    }
    QByteArray inhalt;
    // The format was checked above, so the last branch can only be XLS. It is the one writer that
    // can fail, and it sets the error text itself.
    if (f == QLatin1String("RTF")) inhalt = rtfAusgabe(daten);
    else if (f == QLatin1String("XML")) inhalt = xmlAusgabe(daten);
    else if (!xlsAusgabe(daten, inhalt, fehler)) return false;

    QSaveFile datei_(datei);
    // The checks run in order and stop at the first failure, so a short write never reaches
    // commit, which is the step that replaces the target.
    if (!datei_.open(QIODevice::WriteOnly) || datei_.write(inhalt) != inhalt.size() || !datei_.commit()) {
        setze(fehler, QStringLiteral("Die Exportdatei \"%1\" konnte nicht geschrieben werden: %2")
                          .arg(QDir::toNativeSeparators(datei), datei_.errorString()));
        return false;
    }
    return true;
}

bool mailSenden(const ExportEinstellungen& e, const QString& datei, MailTransport& transport, QString* fehler) {
    if (!QFileInfo(datei).isFile()) {
        setze(fehler, QStringLiteral("Die Datei \"%1\" für die E-Mail gibt es nicht.").arg(QDir::toNativeSeparators(datei)));
        return false;
    }
    MailNachricht n;
    n.an = mailEmpfaenger(e.mailAn);
    n.bcc = mailEmpfaenger(e.mailBcc);
    // Filled in here as well, so that every transport gets a non-empty subject and body.
    n.betreff = e.betreff.isEmpty() ? kStandardText : e.betreff;
    n.text = e.text.isEmpty() ? kStandardText : e.text;
    // An absolute path keeps the attachment valid whatever working directory the mail program
    // uses.
    n.anhang = QFileInfo(datei).absoluteFilePath();
    return transport.senden(n, fehler);
}
