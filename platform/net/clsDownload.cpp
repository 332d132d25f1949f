/*
 * Runs one HTTP transfer at a time, from address check to finished file. DoDownload() opens the
 * temporary file and sends the request; datenLesen() then stores each block, and antwortBeendet()
 * checks the result and commits the file. m_antwort marks the running transfer: it is cleared
 * before Finished or Failed is emitted, and the slots return at once when it is null. Handlers may
 * call AbortDownload() from within a signal, so the code tests m_antwort again after steps that
 * can end the transfer.
 */
#include "clsDownload.h"

#include "Meldungen.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
QString fehlerText(QNetworkReply::NetworkError fehler, const QString& beschreibung)
{
    switch (fehler) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Der Update-Server nimmt keine Verbindung an.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Der Update-Server wurde nicht gefunden. Bitte pr\u00fcfen Sie die Internet-Verbindung.");
    case QNetworkReply::TimeoutError:
    // The transfer timeout aborts the reply, which can surface as a cancellation. AbortDownload()
    // disconnects the reply first, so a deliberate abort does not arrive here.
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Der Update-Server antwortet nicht (Zeit\u00fcberschreitung).");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der Update-Server hat die Verbindung vorzeitig beendet.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Die sichere Verbindung zum Update-Server konnte nicht hergestellt werden "
                              "(Zertifikat nicht g\u00fcltig).");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("Der Update-Server leitet auf eine andere Adresse um; dieser wird nicht gefolgt.");
    default:
        return QStringLiteral("Die \u00dcbertragung ist fehlgeschlagen: ") + beschreibung;
    }
}
// What a refusing status means, in German (the server's own reason phrase is English).
QString statusText(int status)
{
    switch (status) {
    case 301: case 308: return QStringLiteral("dauerhaft umgeleitet");
    case 302: case 303: case 307: return QStringLiteral("umgeleitet");
    case 400: return QStringLiteral("ungültige Anfrage");
    case 401: return QStringLiteral("Anmeldung erforderlich");
    case 403: return QStringLiteral("Zugriff verweigert");
    case 404: return QStringLiteral("nicht gefunden");
    case 408: return QStringLiteral("Zeitüberschreitung der Anfrage");
    case 410: return QStringLiteral("nicht mehr vorhanden");
    case 429: return QStringLiteral("zu viele Anfragen");
    case 500: return QStringLiteral("interner Serverfehler");
    case 502: return QStringLiteral("fehlerhafte Antwort eines vorgeschalteten Servers");
    case 503: return QStringLiteral("Dienst nicht verfügbar");
    case 504: return QStringLiteral("Zeitüberschreitung eines vorgeschalteten Servers");
    // An empty text makes antwortBeendet() leave out the parentheses and show the number alone.
    default: return QString();
    }
}
} // namespace

clsDownload::clsDownload(QObject* parent) : QObject(parent) {}

// The reply belongs to the network manager, which may be the caller's and outlive this object, so
// it is ended here.
clsDownload::~clsDownload() { AbortDownload(); }

QUrl clsDownload::AdresseAusText(const QString& text)
{
    QString t = text.trimmed();
    // Looks for "://" rather than a parsed scheme, since in "host:8080/x" the host would be taken
    // for the scheme.
    if (!t.contains(QStringLiteral("://")))
        t.prepend(QStringLiteral("http://"));
    QUrl url(t, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return QUrl();
    // A request needs a path, so a bare "host" asks for "/".
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

bool clsDownload::DoDownload(const QString& strURL, const QString& strLocalFile, QNetworkAccessManager* netz)
{
    // An earlier transfer ends here without an event, even if the new address then proves invalid.
    AbortDownload();
    const QUrl url = AdresseAusText(strURL);
    if (!url.isValid()) {
        MsgBox(QStringLiteral("Fehler!\r") + QStringLiteral("Die Adresse \u201e") + strURL +
                   QStringLiteral("\u201c ist keine g\u00fcltige HTTP-Adresse."),
               vbOKOnly + vbCritical);
        return false;
    }
    auto datei = std::make_unique<QSaveFile>(strLocalFile);
    // Without this, QSaveFile could write straight into the target where no temporary file can be
    // created, and a broken transfer would damage the old file. Now open() fails instead.
    datei->setDirectWriteFallback(false);
    if (!datei->open(QIODevice::WriteOnly)) {
        MsgBox(QStringLiteral("Fehler!\r") + QStringLiteral("Die Datei \u201e") + QDir::toNativeSeparators(strLocalFile) +
                   QStringLiteral("\u201c kann nicht angelegt werden:\r") + datei->errorString(),
               vbOKOnly + vbCritical);
        return false;
    }
    // A manager passed in stays the caller's; the own one is created on first need and kept for
    // later transfers.
    if (!netz) {
        if (!m_eigenesNetz)
            m_eigenesNetz = std::make_unique<QNetworkAccessManager>();
        netz = m_eigenesNetz.get();
    }
    m_netz = netz;
    m_datei = std::move(datei);
    m_lokaleDatei = strLocalFile;
    m_empfangen = 0;
    m_gestartet = false;

    QNetworkRequest anfrage(url);
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    anfrage.setMaximumRedirectsAllowed(5);
    // Read once per request, so a changed time limit affects the next transfer only. The size
    // limit, by contrast, is read for every block.
    anfrage.setTransferTimeout(m_zeitlimit);
    anfrage.setRawHeader("Accept", "*/*");
    // The body is stored as the server sends it; no decompression on the way.
    anfrage.setRawHeader("Accept-Encoding", "identity");
    anfrage.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    anfrage.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    m_antwort = netz->get(anfrage);
    connect(m_antwort, &QNetworkReply::readyRead, this, &clsDownload::datenLesen);
    connect(m_antwort, &QNetworkReply::finished, this, &clsDownload::antwortBeendet);
    // Start is delayed until the event loop runs, so the caller has the return value first. The
    // captured pointer ties the timer to this reply: after an abort and a new DoDownload(), the
    // old timer finds a different or null reply and stays silent.
    QPointer<QNetworkReply> antwort = m_antwort;
    QTimer::singleShot(0, this, [this, antwort] {
        if (antwort && antwort == m_antwort && !m_gestartet) {
            m_gestartet = true;
            emit Start();
        }
    });
    return true;
}

void clsDownload::AbortDownload()
{
    // The order matters: abort() can emit finished at once, so m_antwort is cleared and the
    // connections are cut first; otherwise antwortBeendet() would report a failure. deleteLater()
    // is needed because this may run inside one of the reply's own signals.
    if (m_antwort) {
        QNetworkReply* antwort = m_antwort;
        m_antwort = nullptr;
        antwort->disconnect(this);
        antwort->abort();
        antwort->deleteLater();
    }
    aufraeumen();
}

void clsDownload::aufraeumen()
{
    if (m_datei) {
        m_datei->cancelWriting();
        m_datei.reset(); // the temporary file goes with it
    }
}

void clsDownload::scheitern(const QString& text)
{
    // Cleaning up before the signal lets a handler of Failed see Laeuft() as false and the partial
    // file gone.
    AbortDownload();
    emit Failed(text);
}

void clsDownload::datenLesen()
{
    if (!m_antwort || !m_datei)
        return;
    const QVariant status = m_antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        // The body of an error page is never stored; the status is reported when it ends.
        m_antwort->readAll();
        return;
    }
    const QByteArray block = m_antwort->readAll();
    if (block.isEmpty())
        return;
    // Data can arrive before the timer fires; the flag makes whichever comes first emit Start, and
    // only once.
    if (!m_gestartet) {
        m_gestartet = true;
        emit Start();
        // A handler of Start may have aborted, which also released m_datei, so going on would use
        // null pointers.
        if (!m_antwort)
            return;
    }
    m_empfangen += block.size();
    // Checked before writing. With a limit of 100, blocks of 60 and 40 pass, but 60 and 50 make
    // 110 and the second block is not stored.
    if (m_hoechstgroesse > 0 && m_empfangen > m_hoechstgroesse) {
        scheitern(QStringLiteral("Die Datei ist gr\u00f6\u00dfer als erwartet (mehr als %1 Bytes); "
                                 "die \u00dcbertragung wurde abgebrochen.").arg(m_hoechstgroesse));
        return;
    }
    if (m_datei->write(block) != block.size()) {
        scheitern(QStringLiteral("Die Datei \u201e") + QDir::toNativeSeparators(m_lokaleDatei) +
                  QStringLiteral("\u201c kann nicht geschrieben werden: ") + m_datei->errorString());
        return;
    }
    bool ok = false;
    qint64 groesse = m_antwort->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    // A size of 0 in Progress means that the server announced none.
    if (!ok || groesse < 0)
        groesse = 0;
    emit Progress(m_empfangen, groesse);
}

void clsDownload::antwortBeendet()
{
    if (!m_antwort)
        return;
    QNetworkReply* antwort = m_antwort;
    const QVariant statusWert = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusWert.toInt();
    // Qt also reports refusing statuses as errors. A 404 is therefore passed on to the status
    // message below, while a connection lost during a 200 reply, or before any status came, is
    // explained by fehlerText().
    if (antwort->error() != QNetworkReply::NoError && !(statusWert.isValid() && status != 200)) {
        scheitern(fehlerText(antwort->error(), antwort->errorString()));
        return;
    }
    if (status != 200) {
        const QString grund = statusText(status);
        scheitern(QStringLiteral("Der Update-Server meldet den Status %1%2; die Datei wurde nicht \u00fcbertragen.")
                      .arg(status)
                      .arg(grund.isEmpty() ? QString() : QStringLiteral(" (") + grund + QLatin1Char(')')));
        return;
    }
    // Fetches bytes still buffered in the reply, so that the count below is complete. This can
    // itself fail on the size limit or on writing, hence the test after it.
    datenLesen();
    if (!m_antwort)
        return;
    bool ok = false;
    const qint64 angekuendigt = antwort->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    // Without an announced length, as in a chunked reply, there is nothing to compare. With 1000
    // announced and 900 received the transfer fails. The identity encoding requested above keeps
    // both counts in the same unit.
    if (ok && angekuendigt != m_empfangen) {
        scheitern(QStringLiteral("Die \u00dcbertragung ist unvollst\u00e4ndig (%1 von %2 Bytes).").arg(m_empfangen).arg(angekuendigt));
        return;
    }
    m_antwort = nullptr;
    antwort->disconnect(this);
    antwort->deleteLater();
    // commit() moves the temporary file over the target; until then the old file is intact. The
    // error text has to be copied before reset() destroys the object.
    if (!m_datei->commit()) {
        const QString grund = m_datei->errorString();
        m_datei.reset();
        emit Failed(QStringLiteral("Die Datei \u201e") + QDir::toNativeSeparators(m_lokaleDatei) +
                    QStringLiteral("\u201c kann nicht geschrieben werden: ") + grund);
        return;
    }
    m_datei.reset();
    // A reply with an empty body may end before the timer has fired; Start is made up for here so
    // that it still precedes Finished.
    if (!m_gestartet) {
        m_gestartet = true;
        emit Start();
    }
    emit Finished();
}
