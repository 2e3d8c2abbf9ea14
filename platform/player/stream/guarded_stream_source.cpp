#include "platform/player/stream/guarded_stream_source.h"

#include "platform/player/stream/guarded_stream.h"
#include "platform/player/stream/http_redirect.h"
#include "platform/player/stream/stream_report.h"

namespace player::stream {

namespace {

QByteArray prefix()
{
    return QByteArray(GuardedStreamSource::kProtocol) + "://";
}

} // namespace

GuardedStreamSource::GuardedStreamSource(QByteArray userAgent)
    : m_userAgent(std::move(userAgent))
    , m_report(std::make_shared<StreamReport>())
{
}

GuardedStreamSource::~GuardedStreamSource() = default;

QByteArray GuardedStreamSource::streamUrl(const QByteArray& location)
{
    return prefix() + location;
}

void GuardedStreamSource::beginLoad()
{
    std::lock_guard lock(m_mutex);
    m_report = std::make_shared<StreamReport>();
}

std::optional<QString> GuardedStreamSource::failure(bool engineFailed) const
{
    return report()->failure(engineFailed);
}

std::unique_ptr<GuardedStream> GuardedStreamSource::open(const QByteArray& uri) const
{
    if (!uri.startsWith(prefix()))
        return nullptr;
    // Exactly as stored: the location goes to FFmpeg neither decoded nor encoded again.
    const QByteArray location = uri.mid(prefix().size());
    if (!splitHttpUrl(location))
        return nullptr;
    return std::make_unique<GuardedStream>(location, m_userAgent, report());
}

std::shared_ptr<StreamReport> GuardedStreamSource::report() const
{
    std::lock_guard lock(m_mutex);
    return m_report;
}

} // namespace player::stream
