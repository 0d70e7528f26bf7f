#pragma once
// A small HTTP server on 127.0.0.1 for the update check's tests and
// benchmark: canned answers by path, served on the thread that owns it. A
// route can answer at once, redirect, send its body slowly, close the
// connection in the middle of the body, or never answer.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

struct LoopbackRoute
{
    enum class Kind
    {
        Body,        // status, headers and body at once
        Slow,        // the body in pieces, BytesPerTick every 10 ms
        CloseMidway, // half of the announced body, then the connection closes
        NoAnswer,    // reads the request and never answers
        NoLength,    // the body without a length, ended by closing
    };
    Kind Type = Kind::Body;
    int Status = 200;
    QByteArray Body;
    QByteArray Location; // a redirect's target
    qint64 SlowSize = 0;
    int BytesPerTick = 100 * 1024;
};

class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    LoopbackServer();
    ~LoopbackServer() override;

    bool Listening() const;
    quint16 Port() const;
    // "http://127.0.0.1:<port>"
    QString Base() const;

    void Set(const QString& path, const LoopbackRoute& route);
    void SetBody(const QString& path, const QByteArray& body, int status = 200);
    void SetRedirect(const QString& path, const QByteArray& location, int status = 302);

    // Every path asked for, in order.
    QStringList Requests;
    // Body bytes sent for the last slow route so far.
    qint64 SlowSent = 0;

private:
    void Serve(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QString& path);
    void SendSlowly(QTcpSocket* socket, qint64 size, int perTick);

    QTcpServer* Server;
    QHash<QString, LoopbackRoute> Routes;
};
