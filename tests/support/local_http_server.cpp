#include "local_http_server.h"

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

#include <optional>
#include <stdexcept>

namespace testsupport {

struct LocalHttpServer::Shared {
    mutable QMutex mutex;
    QHash<QByteArray, Route> routes;
    QSet<QByteArray> dropped;
    QList<QByteArray> requests;
    int connections = 0;
    QSslCertificate certificate;
    QSslKey key;
};

namespace {

constexpr int kTrickleIntervalMs = 100;
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

QByteArray statusHead(const QByteArray& status, const QList<QByteArray>& headers)
{
    QByteArray head = "HTTP/1.1 " + status + "\r\n";
    for (const QByteArray& header : headers)
        head += header + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

QByteArray headerLine(const char* name, qsizetype value)
{
    return QByteArray(name) + ": " + QByteArray::number(value);
}

struct ByteRange {
    qsizetype first = 0;
    qsizetype last = -1;
    bool partial = false;
};

// Only the forms a media player sends: "bytes=N-" and "bytes=N-M".
std::optional<ByteRange> requestedRange(const QByteArray& head, qsizetype size)
{
    static const QRegularExpression range(QStringLiteral("\\r\\nRange:\\s*bytes=(\\d+)-(\\d*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    ByteRange result{0, size - 1, false};
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(head));
    if (!match.hasMatch())
        return result;
    result.partial = true;
    result.first = match.captured(1).toLongLong();
    if (!match.captured(2).isEmpty())
        result.last = std::min(size - 1, static_cast<qsizetype>(match.captured(2).toLongLong()));
    if (result.first >= size || result.first > result.last)
        return std::nullopt;
    return result;
}

// One connection: reads one request, answers it according to the path's route, then closes.
class Exchange : public QObject {
public:
    Exchange(QTcpSocket* socket, std::shared_ptr<LocalHttpServer::Shared> shared)
        : QObject(socket)
        , m_socket(socket)
        , m_shared(std::move(shared))
    {
        connect(socket, &QTcpSocket::readyRead, this, &Exchange::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onReadyRead()
    {
        m_received += m_socket->readAll();
        if (m_answered)
            return;
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_received.size() > kMaxHeadBytes)
                m_socket->abort();
            return;
        }
        m_answered = true;
        // A deep copy: the log outlives the connection and should not keep its read buffer alive.
        const QByteArray head(m_received.constData(), end + 4);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray target = requestLine.value(1);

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
        if (!route || route->fault == Fault::NotFound)
            return finish(statusHead("404 Not Found", {headerLine("Content-Length", 9)}) + "not found");
        if (route->fault == Fault::Redirect)
            return finish(statusHead("302 Found", {"Location: " + route->location, headerLine("Content-Length", 0)}));
        answerBody(*route, head, firstAnswer);
    }

    void answerBody(const Route& route, const QByteArray& head, bool firstAnswer)
    {
        const qsizetype size = route.body.size();
        const QByteArray type = "Content-Type: " + route.contentType;
        // An empty file has no satisfiable range; servers answer it whole.
        const std::optional<ByteRange> range = size == 0 ? ByteRange{0, -1, false} : requestedRange(head, size);
        if (!range)
            return finish(statusHead("416 Range Not Satisfiable",
                                     {"Content-Range: bytes */" + QByteArray::number(size), headerLine("Content-Length", 0)}));
        const QByteArray slice = route.body.mid(range->first, range->last - range->first + 1);
        QList<QByteArray> headers{type, headerLine("Content-Length", slice.size()), "Accept-Ranges: bytes"};
        if (range->partial)
            headers.append("Content-Range: bytes " + QByteArray::number(range->first) + '-'
                           + QByteArray::number(range->last) + '/' + QByteArray::number(size));
        const QByteArray responseHead = statusHead(range->partial ? "206 Partial Content" : "200 OK", headers);

        switch (route.fault) {
        case Fault::StallAfterHeaders:
            m_socket->write(responseHead);
            return;
        case Fault::CloseMidStream:
            return finish(responseHead + (firstAnswer ? slice.left(slice.size() / 2) : slice));
        case Fault::SlowTrickle:
            m_socket->write(responseHead);
            trickle(slice, std::max(1, route.trickleBytesPerSecond * kTrickleIntervalMs / 1000));
            return;
        default:
            return finish(responseHead + slice);
        }
    }

    void trickle(const QByteArray& rest, int chunk)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer, rest, chunk, sent = qsizetype(0)]() mutable {
            m_socket->write(rest.mid(sent, chunk));
            sent += chunk;
            if (sent >= rest.size()) {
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

quint16 unusedLocalPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free local port: " + probe.errorString().toStdString());
    return probe.serverPort();
}

} // namespace testsupport
