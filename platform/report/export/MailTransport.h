#pragma once
// Handing an exported report to the user's mail program. The interface lets tests and other
// callers put their own transport in place of the desktop's.
#include <QString>
#include <QStringList>

struct MailNachricht {
    QStringList an;                 // recipients (may be empty: the mail program asks)
    QStringList bcc;
    QString betreff;
    QString text;
    QString anhang;                 // the file to attach (must exist)
};

class MailTransport {
public:
    virtual ~MailTransport() = default;
    // False with a German text in `fehler` when the message could not be handed over.
    virtual bool senden(const MailNachricht& nachricht, QString* fehler) = 0;
};

// The desktop's mail program through xdg-email: "xdg-email [--bcc B] --subject S --body T
// --attach FILE TO..." as an argument list (no shell). An empty subject or body becomes
// "Reportausgabe". Recipients beginning with "-" are refused (they would read as options).
// xdg-email's own failures (no mail program, no file) come at once; when it is still running
// after `wartezeitMs` (a mail program that stays in the foreground), the message counts as
// handed over and the program is left running.
class XdgEmailTransport : public MailTransport {
public:
    explicit XdgEmailTransport(QString programm = QStringLiteral("xdg-email"), int wartezeitMs = 5000);
    bool senden(const MailNachricht& nachricht, QString* fehler) override;
    // The arguments for a message (without the program).
    static QStringList argumente(const MailNachricht& nachricht);

private:
    QString m_programm;
    int m_wartezeitMs;
};

// The recipients of an address text: split at ";" and ",", trimmed, empty parts dropped.
QStringList mailEmpfaenger(const QString& adressen);
