/*
 * Plays back scripted HTTP replies, so a test decides which bytes a client gets and when. The test
 * stores a reply under a path and sends its client to basis(). annehmen gathers the request up to
 * the blank line, looks up the path and passes the reply to schreiben, which sends one part per
 * timer step and then closes or holds the socket. All of this runs in the event loop, so the test
 * must keep that loop turning while it waits.
 */
#pragma once
// A small HTTP server on 127.0.0.1 (random port) for the download and update tests. Each path
// gets a scripted answer: raw bytes written in parts with pauses, then the connection closed
// (or left open, for a server that stalls). Unknown paths get 404.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

struct TestAntwort {
    QList<QByteArray> teile;
    // Waited after the last part too, so the connection closes one pause after the final bytes.
    int pauseMs = 0;
    bool offenLassen = false;

    static TestAntwort ok(const QByteArray& koerper, bool mitLaenge = true)
    {
        QByteArray kopf = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        // Without a length the client can tell the end of the body only by the close, so
        // offenLassen must stay false for such a reply.
        if (mitLaenge)
            kopf += "Content-Length: " + QByteArray::number(koerper.size()) + "\r\n";
        kopf += "Connection: close\r\n\r\n";
        return {{kopf + koerper}};
    }
    static TestAntwort status(int code, const QByteArray& text)
    {
        const QByteArray koerper = "<html><body><h1>" + QByteArray::number(code) + " " + text + "</h1></body></html>";
        return {{"HTTP/1.1 " + QByteArray::number(code) + " " + text + "\r\nContent-Type: text/html\r\nContent-Length: " +
                 QByteArray::number(koerper.size()) + "\r\nConnection: close\r\n\r\n" + koerper}};
    }
    static TestAntwort chunked(const QByteArray& koerper, int stueck = 7)
    {
        QByteArray text = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // 30 bytes with stueck 7 give four chunks of 7 and one of 2. stueck must be above 0, or
        // the loop would not advance.
        for (int i = 0; i < koerper.size(); i += stueck) {
            const QByteArray teil = koerper.mid(i, stueck);
            text += QByteArray::number(teil.size(), 16) + "\r\n" + teil + "\r\n";
        }
        text += "0\r\n\r\n";
        return {{text}};
    }
};

class Testserver : public QObject {
public:
    Testserver()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                annehmen(s);
        });
    }
    QString basis() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setze(const QString& pfad, const TestAntwort& antwort) { m_antworten[pfad] = antwort; }
    const QStringList& anfragen() const { return m_anfragen; }
    // Closes every connection still open (the stalled ones).
    void alleSchliessen()
    {
        for (const QPointer<QTcpSocket>& s : m_offen)
            if (s)
                s->abort();
    }

private:
    void annehmen(QTcpSocket* s)
    {
        s->setParent(this);
        m_offen << s;
        // Shared by the repeated calls of the lambda, since a request may arrive in several
        // pieces.
        auto puffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, puffer] {
            // One request per connection: bytes after the blank line are ignored, so the path is
            // recorded and answered once.
            if (puffer->endsWith("\r\n\r\n") || puffer->contains("\r\n\r\n"))
                return;
            *puffer += s->readAll();
            if (!puffer->contains("\r\n\r\n"))
                return;
            // "GET /x.zip HTTP/1.1" splits into three, and entry 1 is the path, including any
            // query.
            const QList<QByteArray> zeile = puffer->left(puffer->indexOf("\r\n")).split(' ');
            const QString pfad = zeile.size() > 1 ? QString::fromLatin1(zeile.at(1)) : QString();
            m_anfragen << pfad;
            const TestAntwort antwort = m_antworten.value(pfad, TestAntwort::status(404, "Not Found"));
            schreiben(s, antwort, 0);
        });
    }
    void schreiben(QTcpSocket* s, const TestAntwort& antwort, int i)
    {
        if (i < antwort.teile.size()) {
            s->write(antwort.teile.at(i));
            s->flush();
            QPointer<QTcpSocket> sp = s;
            // The lambda holds its own copy of the reply, because the reference may be gone when
            // the timer fires. The QPointer turns null if the socket is deleted meanwhile.
            QTimer::singleShot(antwort.pauseMs, this, [this, sp, antwort, i] {
                if (sp)
                    schreiben(sp, antwort, i + 1);
            });
            return;
        }
        if (!antwort.offenLassen)
            s->disconnectFromHost();
    }
    QTcpServer m_server;
    QHash<QString, TestAntwort> m_antworten;
    QStringList m_anfragen;
    QList<QPointer<QTcpSocket>> m_offen;
};
