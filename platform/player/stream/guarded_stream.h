#pragma once

#include "platform/player/stream/mpeg_audio_framing.h"
#include "platform/player/stream/stream_worker.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>

namespace player::stream {

class StreamReport;

// What libmpv reads in place of an episode's URL: the file through FFmpeg's http(s), without its
// leading ID3v2 tags (stepped over, never held) and ended where it stops holding MPEG audio.
// Offsets are the stream's own: 0 is the first byte after the tags. The network is first touched
// by the first read, and every wait for it ends at once on cancel(). One thread at a time reads,
// seeks and asks the size; cancel() may come from any thread.
class GuardedStream {
public:
    GuardedStream(QByteArray url, QByteArray userAgent, std::shared_ptr<StreamReport> report);
    ~GuardedStream();
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;

    // Bytes read into buffer, 0 at the end of the stream, -1 on failure.
    int64_t read(char* buffer, uint64_t size);
    // The offset reached, or nothing when the stream cannot go there.
    std::optional<int64_t> seek(int64_t offset);
    std::optional<int64_t> size() const { return m_size; }
    void cancel();

    struct Connection;

private:
    bool open();

    QByteArray m_url;
    std::shared_ptr<StreamReport> m_report;
    std::shared_ptr<Connection> m_connection;
    StreamWorker m_worker;
    MpegFrameGuard m_guard;
    bool m_opened = false;
    bool m_failed = false;
    int64_t m_position = 0;
    std::optional<int64_t> m_size;
};

} // namespace player::stream
