/*
 * Answers HTTP requests on the loopback interface from a table of routes keyed by path. Each new
 * connection collects its request head in a buffer of its own, then the path is logged and looked
 * up, and the route's kind decides how the reply is sent and how the connection ends. Everything
 * runs from socket and timer signals, so the owning thread needs a running event loop, and routes
 * have to be set before they are asked for.
 */
#include "LoopbackServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace
{
QByteArray reason(int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

// A negative length leaves out Content-Length, so the client can tell the end of the body only by
// the connection closing.
QByteArray head(int status, qint64 length, const QByteArray& location = QByteArray())
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    if (length >= 0) text += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (!location.isEmpty()) text += "Location: " + location + "\r\n";
    return text + "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
}
} // namespace

LoopbackServer::LoopbackServer() : Server(new QTcpServer(this))
{
    // Port 0 lets the system choose a free port, which Port() reads back. A failed listen shows
    // only through Listening().
    Server->listen(QHostAddress::LocalHost, 0);
    connect(Server, &QTcpServer::newConnection, this,
            [this]
            {
                // One signal may stand for several waiting connections, so the queue is emptied
                // each time.
                while (QTcpSocket* socket = Server->nextPendingConnection())
                    Serve(socket);
            });
}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::Listening() const
{
    return Server->isListening();
}

quint16 LoopbackServer::Port() const
{
    return Server->serverPort();
}

QString LoopbackServer::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(Port());
}

void LoopbackServer::Set(const QString& path, const LoopbackRoute& route)
{
    Routes.insert(path, route);
}

void LoopbackServer::SetBody(const QString& path, const QByteArray& body, int status)
{
    LoopbackRoute route;
    route.Status = status;
    route.Body = body;
    Set(path, route);
}

void LoopbackServer::SetRedirect(const QString& path, const QByteArray& location, int status)
{
    LoopbackRoute route;
    route.Status = status;
    route.Location = location;
    Set(path, route);
}

// Reads up to the end of the request head, then answers by its path.
void LoopbackServer::Serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto* request = new QByteArray;
    connect(socket, &QObject::destroyed, this, [request] { delete request; });
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket, request]
            {
                // Once a request is answered the buffer holds just this marker, so anything the
                // client sends later is ignored. A head that arrives in pieces is gathered until
                // its blank line appears.
                if (request->endsWith("\r\n\r\n")) return;
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n")) return;
                // "GET /a HTTP/1.1" splits into three words and gives "/a", with any query string
                // still attached. A line of one word is looked up as the empty path.
                const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
                *request = "\r\n\r\n";
                Answer(socket, words.size() > 1 ? QString::fromLatin1(words[1]) : QString());
            });
}

void LoopbackServer::Answer(QTcpSocket* socket, const QString& path)
{
    Requests << path;
    const auto found = Routes.constFind(path);
    if (found == Routes.constEnd())
    {
        // 9 is the length of "not found".
        socket->write(head(404, 9) + "not found");
        socket->disconnectFromHost();
        return;
    }
    const LoopbackRoute& route = *found;
    switch (route.Type)
    {
        case LoopbackRoute::Kind::Body:
            socket->write(head(route.Status, route.Body.size(), route.Location) + route.Body);
            // disconnectFromHost closes only after the pending bytes are written.
            socket->disconnectFromHost();
            break;
        case LoopbackRoute::Kind::NoLength:
            socket->write(head(route.Status, -1) + route.Body);
            socket->disconnectFromHost();
            break;
        case LoopbackRoute::Kind::CloseMidway:
            // A body of 10 bytes is announced as 10 but only 5 are sent.
            socket->write(head(route.Status, route.Body.size()) + route.Body.left(route.Body.size() / 2));
            // abort discards whatever is still buffered, so the half body is pushed out first.
            socket->flush();
            socket->abort();
            break;
        case LoopbackRoute::Kind::NoAnswer:
            break;
        case LoopbackRoute::Kind::Slow:
            socket->write(head(route.Status, route.SlowSize));
            SendSlowly(socket, route.SlowSize, route.BytesPerTick);
            break;
    }
}

void LoopbackServer::SendSlowly(QTcpSocket* socket, qint64 size, int perTick)
{
    // The count belongs to the server, not the connection, so it is meaningful for one slow answer
    // at a time.
    SlowSent = 0;
    // As the socket's child, the timer is destroyed with it.
    auto* timer = new QTimer(socket);
    const QByteArray piece(perTick, 'v');
    QPointer<QTcpSocket> guarded(socket);
    connect(timer, &QTimer::timeout, this,
            [this, guarded, timer, size, piece]
            {
                if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
                {
                    timer->stop();
                    return;
                }
                // Only as fast as the client reads: what waits in the socket counts.
                if (guarded->bytesToWrite() > 4 * piece.size()) return;
                // The last piece is cut to what is left: a size of 250 at 100 per tick goes out as
                // 100, 100 and 50.
                const qint64 now = qMin<qint64>(piece.size(), size - SlowSent);
                guarded->write(piece.constData(), now);
                SlowSent += now;
                if (SlowSent >= size)
                {
                    timer->stop();
                    guarded->disconnectFromHost();
                }
            });
    timer->start(10);
}
