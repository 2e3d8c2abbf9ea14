#include "platform/player/stream/stream_report.h"

namespace player::stream {

void StreamReport::failed(const QString& cause)
{
    std::lock_guard lock(m_mutex);
    if (!m_cause)
        m_cause = cause;
}

void StreamReport::reachedFile()
{
    std::lock_guard lock(m_mutex);
    m_reachedFile = true;
}

void StreamReport::heardAudio()
{
    std::lock_guard lock(m_mutex);
    m_heardAudio = true;
}

void StreamReport::ranOutOfAudio()
{
    std::lock_guard lock(m_mutex);
    m_ranOutOfAudio = true;
}

std::optional<QString> StreamReport::failure(bool engineFailed) const
{
    std::lock_guard lock(m_mutex);
    if (m_cause)
        return m_cause;
    // Audio that ran out after playing ends like any file; none at all is a failure, also where
    // the engine merely found the stream at its end.
    if (!m_heardAudio && (m_ranOutOfAudio || (engineFailed && m_reachedFile)))
        return QStringLiteral("The stream holds no playable audio.");
    return std::nullopt;
}

} // namespace player::stream
