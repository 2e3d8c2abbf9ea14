#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QThread>

#include <memory>

namespace testsupport {

enum class Fault {
    None,               // the body, with byte ranges
    NotFound,           // 404
    StallAfterHeaders,  // the headers, then silence until the client goes
    CloseMidStream,     // the first answer for the path closes half-way; later ones are whole
    SlowTrickle,        // the body in small chunks at Route::trickleBytesPerSecond
    Redirect,           // 302 to Route::location
};

// Zero bytes that the server inserts into a body at an offset as it sends it, so that a test can
// serve gigabytes without holding them.
struct ZeroRun {
    qsizetype at = 0;
    qint64 bytes = 0;
};

struct Route {
    QByteArray body{};
    Fault fault = Fault::None;
    QByteArray location{};
    QByteArray contentType = "audio/mpeg";
    int trickleBytesPerSecond = 8000;
    ZeroRun zeros{};
    // Sent whole with Content-Encoding gzip, compressed as it goes out; ranges are not offered.
    bool gzip = false;
};

// An HTTP/1.1 server on 127.0.0.1 at a free port, on a thread of its own so that a test may keep
// its UI thread busy. It serves given bytes per path, answers one request per connection and keeps
// every request's head (request line and headers) exactly as it arrived.
class LocalHttpServer {
public:
    enum class Security { Plain, UntrustedTls };

    explicit LocalHttpServer(Security security = Security::Plain);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The path is matched byte for byte against the request target, percent escapes and all.
    void setRoute(const QByteArray& path, const Route& route);
    QByteArray url(const QByteArray& path) const;
    quint16 port() const { return m_port; }

    QList<QByteArray> requests() const;
    QList<QByteArray> requestTargets() const;
    // Connections accepted, a refused TLS handshake included.
    int connectionCount() const;
    // The self-signed certificate of an UntrustedTls server, made when the server starts.
    QSslCertificate certificate() const;

    struct Shared;

private:
    class Listener;

    std::shared_ptr<Shared> m_shared;
    Security m_security;
    QThread m_thread;
    QObject* m_anchor = nullptr;
    Listener* m_listener = nullptr;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens, for a refused connection.
quint16 unusedLocalPort();

} // namespace testsupport
