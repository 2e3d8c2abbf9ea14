#pragma once

#include <QString>

#include <mutex>
#include <optional>

namespace player::stream {

// What the stream of one load found out about itself, for the engine to say when playback ends.
// Written on libmpv's threads, read on the UI thread.
class StreamReport {
public:
    // The first cause stays: what followed from it says less.
    void failed(const QString& cause);
    void reachedFile();
    void heardAudio();
    void ranOutOfAudio();

    // Why playback ended in failure, in a sentence, or nothing when the stream knows no reason;
    // engineFailed tells whether the engine ended it with an error of its own.
    std::optional<QString> failure(bool engineFailed) const;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_cause;
    bool m_reachedFile = false;
    bool m_heardAudio = false;
    bool m_ranOutOfAudio = false;
};

} // namespace player::stream
