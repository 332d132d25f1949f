#pragma once
// Fetches one file over HTTP or HTTPS into a local file. The body is streamed into a
// temporary file beside the target, which replaces the target only when the whole transfer
// succeeded: status 200, redirects only to the same origin, as many bytes as the server
// announced, no pause longer than the time limit. Every other outcome leaves the target as it
// was and no partial file behind.
//
// Events, in this order: Start (the transfer has begun), Progress per block received, then
// exactly one of Finished (the file is in place) or Failed (with a German reason).
// AbortDownload ends a transfer without any further event.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

class clsDownload : public QObject {
    Q_OBJECT
public:
    explicit clsDownload(QObject* parent = nullptr);
    ~clsDownload() override;

    // Starts the transfer. The address may lack its scheme ("host/path" means http). False,
    // after a message box, when the address is no HTTP address or the target file cannot be
    // prepared; no event follows then.
    bool DoDownload(const QString& strURL, const QString& strLocalFile, QNetworkAccessManager* netz = nullptr);
    // Ends a running transfer; the partial file is removed; no event follows.
    void AbortDownload();

    // Longest pause without data (also while connecting) before the transfer fails; ms.
    void setZeitlimit(int ms) { m_zeitlimit = ms; }
    int Zeitlimit() const { return m_zeitlimit; }
    // Largest body accepted, in bytes (0: no limit).
    void setHoechstgroesse(qint64 bytes) { m_hoechstgroesse = bytes; }
    bool Laeuft() const { return m_antwort != nullptr; }

    // The address as requested: "http://" added when the text has no scheme; invalid when the
    // text is no http or https address with a host.
    static QUrl AdresseAusText(const QString& text);

signals:
    void Start();
    void Progress(qint64 BytesLoaded, qint64 FileSize);
    void Finished();
    void Failed(const QString& text);

private:
    void datenLesen();
    void antwortBeendet();
    void scheitern(const QString& text);
    void aufraeumen();

    QPointer<QNetworkAccessManager> m_netz;
    std::unique_ptr<QNetworkAccessManager> m_eigenesNetz;
    QPointer<QNetworkReply> m_antwort;
    std::unique_ptr<QSaveFile> m_datei;
    QString m_lokaleDatei;
    qint64 m_empfangen = 0;
    qint64 m_hoechstgroesse = 0;
    int m_zeitlimit = 30000;
    bool m_gestartet = false;
};
