#include "bench/program/generated_body_server.h"

#include <QTcpSocket>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace bench {

GeneratedBody& GeneratedBody::append(const QByteArray& bytes)
{
    m_pieces.push_back({.bytes = bytes});
    return *this;
}

GeneratedBody& GeneratedBody::appendZeros(qint64 count)
{
    m_pieces.push_back({.zeros = count});
    return *this;
}

qint64 GeneratedBody::size() const
{
    qint64 total = 0;
    for (const Piece& piece : m_pieces)
        total += piece.size();
    return total;
}

// Walks every piece and takes its overlap with the window: for the pieces "ABCD" and 6 zeros,
// read(2, 5) gives "CD" from the first piece and 3 zeros from the second. A window past the end
// yields fewer bytes or none.
QByteArray GeneratedBody::read(qint64 offset, qint64 maxBytes) const
{
    QByteArray out;
    qint64 pieceStart = 0;
    for (const Piece& piece : m_pieces) {
        const qint64 pieceEnd = pieceStart + piece.size();
        const qint64 from = std::max(offset + out.size(), pieceStart);
        const qint64 count = std::min(pieceEnd, offset + maxBytes) - from;
        if (count > 0)
            out += piece.bytes.isEmpty() ? QByteArray(count, '\0') : piece.bytes.mid(from - pieceStart, count);
        pieceStart = pieceEnd;
    }
    return out;
}

namespace {

// What the server keeps unsent at most: the client's reading paces the rest.
constexpr qint64 kChunkBytes = 64 * 1024;
// Cap on the unread request held per connection; once it is passed, the connection is aborted.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

// first is inclusive and end exclusive; partial marks a Range header, which turns the answer into
// a 206 with Content-Range.
struct Span {
    qint64 first = 0;
    qint64 end = 0;
    bool partial = false;
};

// The whole body, or the forms of Range a media player sends: "bytes=N-" and "bytes=N-M".
std::optional<Span> requestedSpan(const QByteArray& head, qint64 size)
{
    Span span{0, size, false};
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray header = line.trimmed();
        if (!header.toLower().startsWith("range:"))
            continue;
        // "bytes=100-199" gives first 100 and end 200. With no number after the dash, end stays
        // the body size, and a larger number is cut down to it.
        const QList<QByteArray> bounds = header.mid(header.indexOf('=') + 1).split('-');
        span.partial = true;
        span.first = bounds.value(0).trimmed().toLongLong();
        if (!bounds.value(1).trimmed().isEmpty())
            span.end = std::min(size, bounds.value(1).trimmed().toLongLong() + 1);
    }
    // An empty span is refused with 416: "bytes=1000-" on a 1000-byte body, or any request for an
    // empty body.
    if (span.first >= span.end)
        return std::nullopt;
    return span;
}

// One connection: reads one request, then sends the span asked for a chunk at a time.
class Exchange : public QObject {
public:
    // The Exchange is the socket's child, so it goes when the socket deletes itself on disconnect.
    // It keeps a reference to the server's table, not a copy.
    Exchange(QTcpSocket* socket, const QHash<QByteArray, GeneratedBody>& bodies)
        : QObject(socket)
        , m_socket(socket)
        , m_bodies(bodies)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Exchange::onReadyRead);
        connect(socket, &QTcpSocket::bytesWritten, this, &Exchange::sendMore);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onReadyRead()
    {
        m_received += m_socket->readAll();
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (m_answered || headEnd < 0) {
            if (m_received.size() > kMaxHeadBytes)
                m_socket->abort();
            return;
        }
        m_answered = true;
        const QByteArray head = m_received.left(headEnd);
        const QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
        // For "GET /talk/ep1.mp3 HTTP/1.1" the target splits into "", "talk" and "ep1.mp3", so the
        // body named "talk" is served.
        const auto body = m_bodies.constFind(target.split('/').value(1));
        if (body == m_bodies.constEnd())
            return finish("404 Not Found", {});
        const std::optional<Span> span = requestedSpan(head, body->size());
        if (!span)
            return finish("416 Range Not Satisfiable", "Content-Range: bytes */" + QByteArray::number(body->size()));

        // Held by value, so a later setBody under the same name leaves this transfer as it was.
        m_body = *body;
        m_next = span->first;
        m_end = span->end;
        QByteArray headers = "Content-Type: audio/mpeg\r\nAccept-Ranges: bytes\r\nContent-Length: "
            + QByteArray::number(m_end - m_next);
        if (span->partial)
            headers += "\r\nContent-Range: bytes " + QByteArray::number(m_next) + '-' + QByteArray::number(m_end - 1) + '/'
                + QByteArray::number(body->size());
        m_socket->write(statusHead(span->partial ? "206 Partial Content" : "200 OK", headers));
        sendMore();
    }

    void sendMore()
    {
        // Tops the socket's buffer up to kChunkBytes; each bytesWritten brings the loop back for
        // the rest, which paces sending to the client's reading.
        while (m_next < m_end && m_socket->bytesToWrite() < kChunkBytes) {
            const QByteArray chunk = m_body.read(m_next, std::min(kChunkBytes, m_end - m_next));
            m_socket->write(chunk);
            m_next += chunk.size();
            // Qt closes only after the queued bytes are written, so the last chunk still goes out.
            if (m_next == m_end)
                m_socket->disconnectFromHost();
        }
    }

    static QByteArray statusHead(const QByteArray& status, const QByteArray& headers)
    {
        return "HTTP/1.1 " + status + "\r\n" + (headers.isEmpty() ? QByteArray() : headers + "\r\n")
            + "Connection: close\r\n\r\n";
    }

    void finish(const QByteArray& status, const QByteArray& headers)
    {
        m_socket->write(statusHead(status, headers.isEmpty() ? "Content-Length: 0" : headers + "\r\nContent-Length: 0"));
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    const QHash<QByteArray, GeneratedBody>& m_bodies;
    QByteArray m_received;
    bool m_answered = false;
    GeneratedBody m_body;
    qint64 m_next = 0;
    qint64 m_end = 0;
};

} // namespace

GeneratedBodyServer::GeneratedBodyServer()
{
    // Port 0 lets the system pick a free port, which origin() reports.
    if (!listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the generated body server could not listen: " + errorString().toStdString());
}

void GeneratedBodyServer::setBody(const QByteArray& name, const GeneratedBody& body)
{
    m_bodies.insert(name, body);
}

QByteArray GeneratedBodyServer::origin() const
{
    return "http://127.0.0.1:" + QByteArray::number(serverPort());
}

void GeneratedBodyServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    new Exchange(socket, m_bodies);
}

} // namespace bench
