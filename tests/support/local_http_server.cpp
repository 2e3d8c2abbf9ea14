/*
 * Serves routed bodies over HTTP/1.1, plain or TLS, from a thread of its own. The constructor
 * starts the thread, moves an anchor object onto it and creates the Listener there in a blocking
 * call, so the port is known when it returns. The destructor deletes the Listener and anchor on
 * that same thread before stopping it. Each accepted socket gets an Exchange that reads one
 * request head and copies the path's route out of Shared under its mutex. It then answers with a
 * status, a ranged or gzip body, or a scripted fault. Bodies come from BodyReader in pieces,
 * optionally through GzipEncoder, and only a bounded amount is queued ahead of the socket.
 */
#include "tests/support/local_http_server.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <zlib.h>

#include <array>
#include <optional>
#include <stdexcept>

namespace testsupport {

// State that both the test thread and the server thread touch, held through shared_ptr by the
// server, the Listener and every Exchange. Routes, dropped, requests and connections are used only
// under mutex. Certificate and key are set in the constructor before the server thread starts, and
// are only read after that.
struct LocalHttpServer::Shared {
    mutable QMutex mutex;
    QHash<QByteArray, Route> routes;
    // Paths answered at least once since their last setRoute; CloseMidStream uses this to cut only
    // the first answer short.
    QSet<QByteArray> dropped;
    // Every request head, in the order the heads completed.
    QList<QByteArray> requests;
    // Counted at accept, before any TLS handshake has run.
    int connections = 0;
    QSslCertificate certificate;
    QSslKey key;
};

namespace {

// Trickle timer period; at the default 8000 bytes per second each tick sends 8000 * 100 / 1000 =
// 800 bytes.
constexpr int kTrickleIntervalMs = 100;
// A client that sends more than this without the blank line ending its head is aborted rather than
// buffered forever.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// How much is asked of the BodyReader per write; a read may return less at a zero-run boundary.
constexpr qint64 kPieceBytes = 64 * 1024;
// sendMore stops writing once this much is queued and resumes on bytesWritten, so at most about
// this plus one piece sits in the socket's buffer.
constexpr qint64 kSendAheadBytes = 256 * 1024;

// Every response announces a close, which matches answering one request per connection. For
// example, "200 OK" with {"A: 1"} gives "HTTP/1.1 200 OK\r\nA: 1\r\nConnection: close\r\n\r\n".
QByteArray statusHead(const QByteArray& status, const QList<QByteArray>& headers)
{
    QByteArray head = "HTTP/1.1 " + status + "\r\n";
    for (const QByteArray& header : headers)
        head += header + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

// ("Content-Length", 9) gives "Content-Length: 9".
QByteArray headerLine(const char* name, qint64 value)
{
    return QByteArray(name) + ": " + QByteArray::number(value);
}

// An inclusive span of the body: first 0 and last -1 denote an empty body. partial records that a
// Range header was given, which selects 206 over 200.
struct ByteRange {
    qint64 first = 0;
    qint64 last = -1;
    bool partial = false;
};

// Only the forms a media player sends: "bytes=N-" and "bytes=N-M".
std::optional<ByteRange> requestedRange(const QByteArray& head, qint64 size)
{
    // The leading CRLF ties the match to the start of a header line, so the request line cannot
    // match. An empty second group is the open-ended "bytes=N-" form.
    static const QRegularExpression range(QStringLiteral("\\r\\nRange:\\s*bytes=(\\d+)-(\\d*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Without a Range header the whole body is sent.
    ByteRange result{0, size - 1, false};
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(head));
    if (!match.hasMatch())
        return result;
    result.partial = true;
    result.first = match.captured(1).toLongLong();
    // An end past the body is clamped: on a 1000-byte body, "bytes=900-5000" becomes 900 to 999.
    if (!match.captured(2).isEmpty())
        result.last = std::min(size - 1, match.captured(2).toLongLong());
    // Unsatisfiable cases, such as "bytes=1000-" on 1000 bytes or "bytes=500-400", return nullopt,
    // and the caller answers 416.
    if (result.first >= size || result.first > result.last)
        return std::nullopt;
    return result;
}

// The size the client sees: stored bytes plus the zero run, so a 10-byte body with 100 zeros is
// 110.
qint64 bodySize(const Route& route)
{
    return route.body.size() + route.zeros.bytes;
}

// A stretch of a route's body, made piece by piece as it is sent: the stored bytes with the zero
// run in its place.
class BodyReader {
public:
    // Positions are in the virtual body, with the zeros inserted; end is exclusive.
    BodyReader(const Route& route, qint64 first, qint64 end)
        : m_body(route.body)
        , m_zeros(route.zeros)
        , m_position(first)
        , m_end(end)
    {
    }

    qint64 remaining() const { return m_end - m_position; }

    // Never crosses a boundary between stored bytes and zeros, so a piece can be shorter than
    // most, and callers loop on remaining(). With body "abcdef" and 3 zeros at 2, the virtual body
    // is "ab", three zeros, then "cdef". Successive read(4) calls give "ab", then the three zeros,
    // then body.mid(5 - 3, 4) = "cdef".
    QByteArray read(qint64 most)
    {
        const qint64 zerosEnd = m_zeros.at + m_zeros.bytes;
        qint64 count = std::min(most, remaining());
        QByteArray piece;
        if (m_position < m_zeros.at)
            piece = m_body.mid(m_position, std::min(count, m_zeros.at - m_position));
        else if (m_position < zerosEnd)
            piece = QByteArray(std::min(count, zerosEnd - m_position), '\0');
        else
            piece = m_body.mid(m_position - m_zeros.bytes, count);
        // Advances by what was actually produced, not by count.
        m_position += piece.size();
        return piece;
    }

private:
    QByteArray m_body;
    ZeroRun m_zeros;
    qint64 m_position;
    qint64 m_end;
};

// Content-Encoding gzip, one piece at a time.
class GzipEncoder {
public:
    GzipEncoder()
    {
        // 15 window bits plus 16: a gzip wrapper rather than zlib's own.
        if (deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib could not start a gzip stream");
    }
    ~GzipEncoder() { deflateEnd(&m_stream); }
    // The z_stream holds zlib's internal state, which deflateEnd frees, so a copy would end the
    // same stream twice.
    GzipEncoder(const GzipEncoder&) = delete;
    GzipEncoder& operator=(const GzipEncoder&) = delete;

    // Drains deflate's output in 16 KiB chunks until one comes back partly unused, meaning deflate
    // has nothing more pending. With last set, Z_FINISH also flushes everything and writes the
    // gzip trailer.
    QByteArray encode(const QByteArray& input, bool last)
    {
        QByteArray output;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        m_stream.avail_in = static_cast<uInt>(input.size());
        std::array<char, 16384> chunk;
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            m_stream.avail_out = chunk.size();
            deflate(&m_stream, last ? Z_FINISH : Z_NO_FLUSH);
            output.append(chunk.data(), static_cast<qsizetype>(chunk.size() - m_stream.avail_out));
        } while (m_stream.avail_out == 0);
        return output;
    }

private:
    z_stream m_stream{};
};

// One connection: reads one request, answers it according to the path's route, then closes.
class Exchange : public QObject {
public:
    // Parented to the socket, so the Exchange goes when the socket is deleted after it
    // disconnects.
    Exchange(QTcpSocket* socket, std::shared_ptr<LocalHttpServer::Shared> shared)
        : QObject(socket)
        , m_socket(socket)
        , m_shared(std::move(shared))
    {
        connect(socket, &QTcpSocket::readyRead, this, &Exchange::onReadyRead);
        connect(socket, &QTcpSocket::bytesWritten, this, &Exchange::sendMore);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onReadyRead()
    {
        m_received += m_socket->readAll();
        // Anything read after the head has been answered is taken off the socket and ignored.
        if (m_answered)
            return;
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_received.size() > kMaxHeadBytes)
                m_socket->abort();
            return;
        }
        // Set before answering, so later readyRead signals cannot answer a second time.
        m_answered = true;
        // A deep copy: the log outlives the connection and should not keep its read buffer alive.
        const QByteArray head(m_received.constData(), end + 4);
        // For "GET /a.mp3 HTTP/1.1" the target is "/a.mp3"; a request line without a space yields
        // an empty target.
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray target = requestLine.value(1);

        // The route is copied out, so the answer is built without holding the lock. firstAnswer is
        // true only for the first request of the path since setRoute.
        std::optional<Route> route;
        bool firstAnswer = false;
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->requests.append(head);
            if (m_shared->routes.contains(target)) {
                route = m_shared->routes.value(target);
                firstAnswer = !m_shared->dropped.contains(target);
                m_shared->dropped.insert(target);
            }
        }
        // An unknown path and a NotFound route get the same 404 with its 9-byte body "not found".
        if (!route || route->fault == Fault::NotFound)
            return finish(statusHead("404 Not Found", {headerLine("Content-Length", 9)}) + "not found");
        if (route->fault == Fault::Redirect)
            return finish(statusHead("302 Found", {"Location: " + route->location, headerLine("Content-Length", 0)}));
        // A gzip route ignores Range and the body faults.
        if (route->gzip)
            return answerGzip(*route);
        answerBody(*route, head, firstAnswer);
    }

    void answerBody(const Route& route, const QByteArray& head, bool firstAnswer)
    {
        const qint64 size = bodySize(route);
        const QByteArray type = "Content-Type: " + route.contentType;
        // An empty file has no satisfiable range; servers answer it whole.
        const std::optional<ByteRange> range = size == 0 ? ByteRange{0, -1, false} : requestedRange(head, size);
        if (!range)
            return finish(statusHead("416 Range Not Satisfiable",
                                     {"Content-Range: bytes */" + QByteArray::number(size), headerLine("Content-Length", 0)}));
        // For a whole 1000-byte body, 0 to 999 gives 1000; for an empty body, 0 to -1 gives 0.
        const qint64 length = range->last - range->first + 1;
        QList<QByteArray> headers{type, headerLine("Content-Length", length), "Accept-Ranges: bytes"};
        // For example "Content-Range: bytes 900-999/1000".
        if (range->partial)
            headers.append("Content-Range: bytes " + QByteArray::number(range->first) + '-'
                           + QByteArray::number(range->last) + '/' + QByteArray::number(size));
        m_socket->write(statusHead(range->partial ? "206 Partial Content" : "200 OK", headers));

        // No reader is made, so sendMore returns at once and the socket stays open until the
        // client closes it.
        if (route.fault == Fault::StallAfterHeaders)
            return;
        // On a first answer the reader ends half-way: a 1000-byte length stops at first + 500, and
        // sendMore then disconnects though Content-Length promised 1000.
        const bool cutShort = route.fault == Fault::CloseMidStream && firstAnswer;
        m_reader.emplace(route, range->first, range->first + (cutShort ? length / 2 : length));
        // Bytes per tick from the rate, at least one: 8000 gives 800, and 5 gives 0, which is
        // raised to 1.
        if (route.fault == Fault::SlowTrickle)
            return trickle(std::max(1, route.trickleBytesPerSecond * kTrickleIntervalMs / 1000));
        sendMore();
    }

    // No Content-Length, since the compressed size is known only at the end; the client sees the
    // end when the connection closes.
    void answerGzip(const Route& route)
    {
        m_socket->write(statusHead("200 OK", {"Content-Type: " + route.contentType, "Content-Encoding: gzip"}));
        m_gzip.emplace();
        m_reader.emplace(route, 0, bodySize(route));
        sendMore();
    }

    // Keeps a bounded amount queued on the socket, so that a body of any size streams in
    // constant memory and stops being made when the client goes.
    void sendMore()
    {
        // Nothing to do before a body exists, while the trickle timer does the sending, or after
        // the last piece.
        if (!m_reader || m_trickling || m_finished)
            return;
        while (m_socket->bytesToWrite() < kSendAheadBytes && m_reader->remaining() > 0) {
            const QByteArray piece = m_reader->read(kPieceBytes);
            // last is set when this piece empties the reader, so the gzip trailer follows the
            // final piece.
            m_socket->write(m_gzip ? m_gzip->encode(piece, m_reader->remaining() == 0) : piece);
        }
        if (m_reader->remaining() == 0) {
            m_finished = true;
            // Qt writes the bytes still queued before it closes.
            m_socket->disconnectFromHost();
        }
    }

    // The timer is a child of the Exchange and dies with it. Each tick writes one chunk regardless
    // of how much is already queued.
    void trickle(int chunk)
    {
        m_trickling = true;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer, chunk] {
            m_socket->write(m_reader->read(chunk));
            if (m_reader->remaining() == 0) {
                timer->stop();
                m_socket->disconnectFromHost();
            }
        });
        timer->start(kTrickleIntervalMs);
    }

    void finish(const QByteArray& response)
    {
        m_socket->write(response);
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    std::shared_ptr<LocalHttpServer::Shared> m_shared;
    QByteArray m_received;
    bool m_answered = false;
    std::optional<BodyReader> m_reader;
    std::optional<GzipEncoder> m_gzip;
    bool m_trickling = false;
    bool m_finished = false;
};

struct Credentials {
    QSslCertificate certificate;
    QSslKey key;
};

// A certificate that names 127.0.0.1 correctly and is signed by nobody a client trusts.
Credentials makeSelfSignedCertificate()
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = dir.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a test certificate: "
                                 + openssl.readAllStandardError().toStdString() + openssl.errorString().toStdString());
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test certificate files could not be read");
    Credentials credentials{QSslCertificate(certificateFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Ec)};
    if (credentials.certificate.isNull() || credentials.key.isNull())
        throw std::runtime_error("the test certificate could not be loaded");
    return credentials;
}

} // namespace

class LocalHttpServer::Listener : public QTcpServer {
public:
    Listener(std::shared_ptr<Shared> shared, Security security)
        : m_shared(std::move(shared))
        , m_security(security)
    {
    }

protected:
    // Sockets are children of the listener, so deleting it closes any connection still open. A
    // failed TLS handshake deletes its socket, but the connection has already been counted. For
    // TLS, Exchange sees only decrypted data through readyRead.
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = nullptr;
        if (m_security == Security::UntrustedTls) {
            auto* tls = new QSslSocket(this);
            tls->setSocketDescriptor(descriptor);
            tls->setLocalCertificate(m_shared->certificate);
            tls->setPrivateKey(m_shared->key);
            connect(tls, &QSslSocket::errorOccurred, tls, &QObject::deleteLater);
            tls->startServerEncryption();
            socket = tls;
        } else {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        }
        {
            QMutexLocker lock(&m_shared->mutex);
            ++m_shared->connections;
        }
        new Exchange(socket, m_shared);
    }

private:
    std::shared_ptr<Shared> m_shared;
    Security m_security;
};

// The certificate is made before the thread starts, so the server thread reads it without the
// lock. The blocking queued call runs the lambda on the server thread and waits for it, so
// m_listener and m_port are set before the check. Port 0 asks the system for any free port, and
// m_port stays 0 when listening fails.
LocalHttpServer::LocalHttpServer(Security security)
    : m_shared(std::make_shared<Shared>())
    , m_security(security)
{
    if (security == Security::UntrustedTls) {
        Credentials credentials = makeSelfSignedCertificate();
        m_shared->certificate = credentials.certificate;
        m_shared->key = credentials.key;
    }
    m_thread.setObjectName(QStringLiteral("local http server"));
    m_thread.start();
    m_anchor = new QObject;
    m_anchor->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            m_listener = new Listener(m_shared, m_security);
            if (m_listener->listen(QHostAddress::LocalHost, 0))
                m_port = m_listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (m_port == 0)
        throw std::runtime_error("the local http server could not listen: "
                                 + m_listener->errorString().toStdString());
}

// The Listener lives on the server thread and is deleted there, taking its sockets and Exchanges
// with it; only then is the thread stopped.
LocalHttpServer::~LocalHttpServer()
{
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            delete m_listener;
            delete m_anchor;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Replacing a route clears its dropped mark, so a CloseMidStream cut applies again to the next
// answer.
void LocalHttpServer::setRoute(const QByteArray& path, const Route& route)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.insert(path, route);
    m_shared->dropped.remove(path);
}

QByteArray LocalHttpServer::url(const QByteArray& path) const
{
    const QByteArray scheme = m_security == Security::UntrustedTls ? "https" : "http";
    return scheme + "://127.0.0.1:" + QByteArray::number(m_port) + path;
}

QList<QByteArray> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests;
}

// The second space-separated field of each request line, as in onReadyRead.
QList<QByteArray> LocalHttpServer::requestTargets() const
{
    QList<QByteArray> targets;
    for (const QByteArray& head : requests())
        targets.append(head.left(head.indexOf("\r\n")).split(' ').value(1));
    return targets;
}

int LocalHttpServer::connectionCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->connections;
}

QSslCertificate LocalHttpServer::certificate() const
{
    return m_shared->certificate;
}

// The probe's port is released when the probe is destroyed on return, so nothing listens there
// afterwards.
quint16 unusedLocalPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free local port: " + probe.errorString().toStdString());
    return probe.serverPort();
}

} // namespace testsupport
