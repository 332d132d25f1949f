/*
 * Splits address text into recipients, turns a message into an argument list and runs the
 * configured mail program with it. senden refuses bad addresses before a process exists, then
 * waits for the start and, for a limited time, for the end. A failed start, a crash and a non-zero
 * exit code each give false with their own German text; running past the wait counts as success.
 */
#include "MailTransport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace {

const QString kStandardText = QStringLiteral("Reportausgabe");

// Callers may pass null when they don't want the reason.
void setze(QString* fehler, const QString& text) {
    if (fehler) *fehler = text;
}

// xdg-email's exit codes in German.
QString xdgFehlertext(int code) {
    switch (code) {
    case 1: return QStringLiteral("Das Mailprogramm hat die Angaben nicht verstanden.");
    case 2: return QStringLiteral("Die angehängte Datei wurde nicht gefunden.");
    case 3: return QStringLiteral("Es ist kein Mailprogramm eingerichtet.");
    case 4: return QStringLiteral("Das Mailprogramm konnte die Nachricht nicht übernehmen.");
    case 5: return QStringLiteral("Die angehängte Datei darf nicht gelesen werden.");
    default: return QStringLiteral("Das Mailprogramm meldet den Fehler %1.").arg(code);
    }
}

} // namespace

// "A; ,B" splits into three parts, of which the middle one is blank after trimming, so the result
// is A and B. Duplicates stay.
QStringList mailEmpfaenger(const QString& adressen) {
    QStringList liste;
    for (const QString& teil : adressen.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString a = teil.trimmed();
        if (!a.isEmpty()) liste.append(a);
    }
    return liste;
}

XdgEmailTransport::XdgEmailTransport(QString programm, int wartezeitMs)
    : m_programm(std::move(programm)), m_wartezeitMs(wartezeitMs) {}

// Options come first and the recipients last, as plain arguments. Each blind copy gets its own
// "--bcc". Only a truly empty subject or body is replaced; one made of spaces is passed on.
QStringList XdgEmailTransport::argumente(const MailNachricht& n) {
    QStringList a;
    a << QStringLiteral("--utf8");
    for (const QString& b : n.bcc) a << QStringLiteral("--bcc") << b;
    a << QStringLiteral("--subject") << (n.betreff.isEmpty() ? kStandardText : n.betreff);
    a << QStringLiteral("--body") << (n.text.isEmpty() ? kStandardText : n.text);
    if (!n.anhang.isEmpty()) a << QStringLiteral("--attach") << n.anhang;
    a += n.an;
    return a;
}

bool XdgEmailTransport::senden(const MailNachricht& n, QString* fehler) {
    for (const QString& adresse : n.an + n.bcc)
        if (adresse.startsWith(QLatin1Char('-'))) {
            setze(fehler, QStringLiteral("Die E-Mail-Adresse \"%1\" ist ungültig.").arg(adresse));
            return false;
        }
    // Owned by the application: a mail program that stays in the foreground outlives this call.
    auto* prozess = new QProcess(QCoreApplication::instance());
    prozess->setProgram(m_programm);
    prozess->setArguments(argumente(n));
    prozess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    prozess->setStandardOutputFile(QProcess::nullDevice());
    // Frees the process whenever it ends, even long after senden has returned. A program that
    // never started does not emit finished, so that branch calls deleteLater itself.
    QObject::connect(prozess, &QProcess::finished, prozess, &QObject::deleteLater);
    prozess->start();
    if (!prozess->waitForStarted()) {
        setze(fehler, QStringLiteral("Das Mailprogramm \"%1\" konnte nicht gestartet werden: %2")
                          .arg(m_programm, prozess->errorString()));
        prozess->deleteLater();
        return false;
    }
    if (!prozess->waitForFinished(m_wartezeitMs)) return true;  // still showing the message
    // Still readable here, because deleteLater destroys the object only once control is back in
    // the event loop.
    const bool ok = prozess->exitStatus() == QProcess::NormalExit && prozess->exitCode() == 0;
    if (!ok)
        setze(fehler, prozess->exitStatus() == QProcess::NormalExit ? xdgFehlertext(prozess->exitCode())
                                                                    : QStringLiteral("Das Mailprogramm ist abgebrochen."));
    return ok;
}
