#include "platform/player/stream/guarded_stream.h"

#include "platform/player/stream/http_reader.h"
#include "platform/player/stream/stream_report.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace player::stream {

namespace {

constexpr int kChunkBytes = 64 * 1024;
// No MPEG audio file has a longer stretch without a frame once its leading tags are skipped: the
// trailing tags at its end are far shorter. A stretch this long is the end of the audio.
constexpr int64_t kLongestRunWithoutFrame = 1024 * 1024;

// Reads until the buffer is full or the file ends.
int readFully(HttpReader& reader, uint8_t* buffer, int size)
{
    int got = 0;
    while (got < size) {
        const int result = reader.read(buffer + got, size - got);
        if (result <= 0)
            break;
        got += result;
    }
    return got;
}

// Where the audio starts: after every ID3v2 tag at the front. A tag is stepped over, by a ranged
// request where the host offers one and by reading past it where not, and never held.
int64_t skipLeadingTags(HttpReader& reader)
{
    int64_t start = 0;
    std::array<uint8_t, kId3v2HeaderBytes> header;
    while (true) {
        const bool whole = readFully(reader, header.data(), static_cast<int>(header.size())) == int(header.size());
        const std::optional<int64_t> tag = whole ? id3v2TagLength(header) : std::nullopt;
        if (!tag || !reader.seek(start + *tag)) {
            // Back over the bytes just looked at, which the reader still holds.
            reader.seek(start);
            return start;
        }
        start += *tag;
    }
}

} // namespace

// What a job on the worker's thread uses: it lives until the last job that holds it is done, also
// when the stream has gone by then.
struct GuardedStream::Connection {
    explicit Connection(QByteArray userAgent)
        : reader(std::move(userAgent), cancelled)
    {
    }

    std::atomic<bool> cancelled = false;
    HttpReader reader;
    std::array<uint8_t, kChunkBytes> chunk;
    std::optional<QString> failure;
    int64_t audioStart = 0;
    std::optional<int64_t> size;
    int got = 0;
    bool moved = false;
};

GuardedStream::GuardedStream(QByteArray url, QByteArray userAgent, std::shared_ptr<StreamReport> report)
    : m_url(std::move(url))
    , m_report(std::move(report))
    , m_connection(std::make_shared<Connection>(std::move(userAgent)))
    , m_guard(kLongestRunWithoutFrame)
{
}

GuardedStream::~GuardedStream() = default;

// On failure the stream stays failed: every later read and seek fails too.
bool GuardedStream::open()
{
    m_opened = true;
    m_failed = true;
    const auto opening = [c = m_connection, url = m_url] {
        c->failure = c->reader.open(url);
        if (c->failure)
            return;
        c->audioStart = skipLeadingTags(c->reader);
        if (const std::optional<int64_t> size = c->reader.size())
            c->size = std::max<int64_t>(0, *size - c->audioStart);
    };
    if (!m_worker.run(opening))
        return false;
    if (m_connection->failure) {
        m_report->failed(*m_connection->failure);
        return false;
    }
    m_report->reachedFile();
    m_size = m_connection->size;
    m_failed = false;
    return true;
}

int64_t GuardedStream::read(char* buffer, uint64_t size)
{
    if (m_failed)
        return -1;
    if (m_guard.exhausted())
        return 0;
    if (!m_opened && !open())
        return -1;
    const int want = static_cast<int>(std::min<uint64_t>(size, kChunkBytes));
    Connection& c = *m_connection;
    if (!m_worker.run([connection = m_connection, want] {
            connection->got = connection->reader.read(connection->chunk.data(), want);
        })) {
        m_failed = true;
        return -1;
    }
    if (c.got < 0 && !m_size) {
        // A body without a length ends when the host closes the connection, which FFmpeg reports
        // as a failure: it cannot be told from a break, so it counts as the end.
        return 0;
    }
    if (c.got < 0) {
        m_report->failed(c.reader.failure());
        m_failed = true;
        return -1;
    }
    const std::size_t passed = m_guard.pass({c.chunk.data(), static_cast<std::size_t>(c.got)});
    if (m_guard.heardAudio())
        m_report->heardAudio();
    if (m_guard.exhausted())
        m_report->ranOutOfAudio();
    std::memcpy(buffer, c.chunk.data(), passed);
    m_position += static_cast<int64_t>(passed);
    return static_cast<int64_t>(passed);
}

std::optional<int64_t> GuardedStream::seek(int64_t offset)
{
    // libmpv seeks to 0 straight after opening, before it could cancel a wait: that one needs no network.
    if (offset == m_position && !m_failed)
        return offset;
    if (m_failed || offset < 0 || (!m_opened && !open()))
        return std::nullopt;
    if (m_size && offset > *m_size)
        return std::nullopt;
    if (!m_worker.run([c = m_connection, offset] { c->moved = c->reader.seek(c->audioStart + offset); })
        || !m_connection->moved)
        return std::nullopt;
    m_position = offset;
    m_guard.restart();
    return offset;
}

void GuardedStream::cancel()
{
    m_connection->cancelled = true;
    m_worker.cancel();
}

} // namespace player::stream
