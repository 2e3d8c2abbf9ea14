#include "platform/player/stream/http_reader.h"

#include "platform/player/stream/http_redirect.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <array>
#include <cerrno>

namespace player::stream {

namespace {

constexpr int kMostRedirects = 8;
constexpr qsizetype kLongestResponseHead = 16 * 1024;

struct Setting {
    const char* name;
    const char* value;
};

// What FFmpeg's http is told for the file itself. It follows no redirect on its own: it would send
// the request before anyone could check where the redirect leads.
constexpr std::array kFileSettings{
    Setting{"protocol_whitelist", "http,https,tls,tcp"},
    Setting{"max_redirects", "0"},
    Setting{"tls_verify", "1"},
    // Connecting and every read give up after 15 s without progress.
    Setting{"timeout", "15000000"},
    // A dropped connection is picked up where it broke.
    Setting{"reconnect", "1"},
    Setting{"reconnect_streamed", "1"},
    Setting{"reconnect_on_network_error", "1"},
    Setting{"reconnect_delay_max", "4"},
};

// What the plain connection is told that asks where a redirect leads.
constexpr std::array kQuestionSettings{
    Setting{"protocol_whitelist", "tls,tcp"},
    Setting{"tls_verify", "1"},
    Setting{"timeout", "15000000"},
};

int interrupted(void* cancelled)
{
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

template <std::size_t N>
int openContext(AVIOContext** context, const QByteArray& url, int flags, const std::array<Setting, N>& settings,
                const QByteArray& userAgent, const std::atomic<bool>& cancelled)
{
    AVDictionary* options = nullptr;
    for (const Setting& setting : settings)
        av_dict_set(&options, setting.name, setting.value, 0);
    if (!userAgent.isEmpty())
        av_dict_set(&options, "user_agent", userAgent.constData(), 0);
    const AVIOInterruptCB interrupt{&interrupted, const_cast<std::atomic<bool>*>(&cancelled)};
    const int result = avio_open2(context, url.constData(), flags, &interrupt, &options);
    av_dict_free(&options);
    return result;
}

QString openFailure(int error)
{
    switch (error) {
    case AVERROR_HTTP_NOT_FOUND:
        return QStringLiteral("The file host does not have this file.");
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_OTHER_4XX:
        return QStringLiteral("The file host refused to send the file.");
    case AVERROR_HTTP_SERVER_ERROR:
        return QStringLiteral("The file host failed to send the file.");
    case AVERROR(ETIMEDOUT):
        return QStringLiteral("The file host did not answer in time.");
    case AVERROR(ECONNREFUSED):
        return QStringLiteral("The file host refused the connection.");
    default:
        return QStringLiteral("The file host could not be reached.");
    }
}

} // namespace

HttpReader::HttpReader(QByteArray userAgent, const std::atomic<bool>& cancelled)
    : m_userAgent(std::move(userAgent))
    , m_cancelled(cancelled)
{
}

HttpReader::~HttpReader()
{
    avio_closep(&m_context);
}

std::optional<QString> HttpReader::open(const QByteArray& url)
{
    QByteArray location = url;
    for (int redirects = 0;; ++redirects) {
        const int result = openWithoutRedirects(location);
        if (result >= 0)
            return std::nullopt;
        // FFmpeg stops at a redirect with this error and does not say where it leads.
        const std::optional<QByteArray> next
            = result == AVERROR(EIO) && !m_cancelled ? askWhereItLeads(location) : std::nullopt;
        if (!next)
            return openFailure(result);
        if (const std::optional<QString> refusal = refusedRedirect(location, *next))
            return refusal;
        if (redirects == kMostRedirects)
            return QStringLiteral("The file host sent the stream on too many times.");
        location = *next;
    }
}

int HttpReader::openWithoutRedirects(const QByteArray& url)
{
    avio_closep(&m_context);
    return openContext(&m_context, url, AVIO_FLAG_READ, kFileSettings, m_userAgent, m_cancelled);
}

// The request goes over a plain TLS or TCP connection, so the answer's head can be read as it is.
std::optional<QByteArray> HttpReader::askWhereItLeads(const QByteArray& url)
{
    const std::optional<UrlParts> parts = splitHttpUrl(url);
    if (!parts)
        return std::nullopt;
    const QByteArray connection = (parts->scheme == "https" ? "tls://" : "tcp://") + parts->hostPort;
    AVIOContext* context = nullptr;
    if (openContext(&context, connection, AVIO_FLAG_READ_WRITE, kQuestionSettings, {}, m_cancelled) < 0)
        return std::nullopt;
    const QByteArray question = redirectQuestion(*parts, m_userAgent);
    avio_write(context, reinterpret_cast<const unsigned char*>(question.constData()), static_cast<int>(question.size()));
    avio_flush(context);
    QByteArray head;
    std::array<unsigned char, 4096> chunk;
    while (!head.contains("\r\n\r\n") && head.size() < kLongestResponseHead) {
        const int got = avio_read_partial(context, chunk.data(), static_cast<int>(chunk.size()));
        if (got <= 0)
            break;
        head.append(reinterpret_cast<const char*>(chunk.data()), got);
    }
    avio_closep(&context);
    return redirectTarget(head.left(head.indexOf("\r\n\r\n")), url);
}

int HttpReader::read(uint8_t* buffer, int size)
{
    const int result = avio_read_partial(m_context, buffer, size);
    if (result >= 0 || result == AVERROR_EOF)
        return std::max(result, 0);
    m_failure = QStringLiteral("The connection to the file host broke off.");
    return -1;
}

bool HttpReader::seek(int64_t offset)
{
    return avio_seek(m_context, offset, SEEK_SET) >= 0;
}

std::optional<int64_t> HttpReader::size() const
{
    const int64_t size = avio_size(m_context);
    return size >= 0 ? std::optional(size) : std::nullopt;
}

} // namespace player::stream
