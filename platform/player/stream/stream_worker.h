#pragma once

#include <functional>
#include <memory>

namespace player::stream {

// Makes a stream's blocking calls on a thread of its own, so that the caller (libmpv's demuxer)
// stops waiting the moment it is cancelled. A call that nothing interrupts (FFmpeg's name lookup)
// then runs on to its end on that thread, which ends after it. Only a few such calls may be left
// running at once: a stream that would start its thread while they are waits, cancellably, for
// one of them to end, so that a resolver that never answers cannot pile up threads.
class StreamWorker {
public:
    StreamWorker();
    // Never waits: the thread ends once its call has.
    ~StreamWorker();
    StreamWorker(const StreamWorker&) = delete;
    StreamWorker& operator=(const StreamWorker&) = delete;

    // Runs the job on the worker's thread and waits for it to finish. False when cancelled first:
    // the job may then still be running, so it must own whatever it touches.
    bool run(std::function<void()> job);
    // From any thread, at once: the waiting run() returns false, and so does every later one.
    void cancel();

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace player::stream
