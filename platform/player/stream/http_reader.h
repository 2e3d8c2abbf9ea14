#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

struct AVIOContext;

namespace player::stream {

// An http or https file read through FFmpeg's own I/O: its TLS checked against the system's
// certificate store, its reconnects and its network timeout. Every wait inside ends soon after
// `cancelled` is set, since FFmpeg polls it, all but a name lookup, which nothing interrupts.
// Used from one thread at a time.
class HttpReader {
public:
    HttpReader(QByteArray userAgent, const std::atomic<bool>& cancelled);
    ~HttpReader();
    HttpReader(const HttpReader&) = delete;
    HttpReader& operator=(const HttpReader&) = delete;

    // Opens the URL, following only the redirects that refusedRedirect() lets through, and only
    // after checking them; a failure says why in a sentence.
    std::optional<QString> open(const QByteArray& url);
    // Bytes read, 0 at the end of the file, -1 on a failure that failure() words.
    int read(uint8_t* buffer, int size);
    bool seek(int64_t offset);
    std::optional<int64_t> size() const;
    const QString& failure() const { return m_failure; }

private:
    int openWithoutRedirects(const QByteArray& url);
    std::optional<QByteArray> askWhereItLeads(const QByteArray& url);

    QByteArray m_userAgent;
    const std::atomic<bool>& m_cancelled;
    AVIOContext* m_context = nullptr;
    QString m_failure;
};

} // namespace player::stream
