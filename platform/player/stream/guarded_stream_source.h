#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace player::stream {

class GuardedStream;
class StreamReport;

// One engine's guarded streams: the address libmpv is given for a location, the stream that libmpv
// opens for it, and what the stream of the latest load found out.
class GuardedStreamSource {
public:
    static constexpr char kProtocol[] = "guarded";

    explicit GuardedStreamSource(QByteArray userAgent);
    ~GuardedStreamSource();

    static QByteArray streamUrl(const QByteArray& location);

    // UI thread: a load starts, with nothing found out yet.
    void beginLoad();
    // UI thread: see StreamReport::failure().
    std::optional<QString> failure(bool engineFailed) const;

    // libmpv's thread: the stream for an address made by streamUrl(), or none for another.
    std::unique_ptr<GuardedStream> open(const QByteArray& uri) const;

private:
    std::shared_ptr<StreamReport> report() const;

    QByteArray m_userAgent;
    mutable std::mutex m_mutex;
    std::shared_ptr<StreamReport> m_report;
};

} // namespace player::stream
