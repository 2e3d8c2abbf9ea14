#include "platform/player/stream/stream_worker.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace player::stream {

namespace {

constexpr int kMostCallsLeftRunning = 4;

// The calls still running for streams that have given up on them.
class LeftRunning {
public:
    void add()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }

    void remove()
    {
        {
            std::lock_guard lock(m_mutex);
            --m_count;
        }
        m_changed.notify_all();
    }

    // True once there is room for another thread; false when cancelled first.
    bool waitForRoom(const std::atomic<bool>& cancelled)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count < kMostCallsLeftRunning || cancelled; });
        return !cancelled;
    }

    // A cancellation was set: whoever waits looks at it.
    void wake()
    {
        {
            std::lock_guard lock(m_mutex);
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Never destroyed: a call left running may end after the program's static data is gone.
LeftRunning& leftRunning()
{
    static auto* calls = new LeftRunning;
    return *calls;
}

} // namespace

struct StreamWorker::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> job;
    bool busy = false;
    bool started = false;
    bool closing = false;
    bool leftRunning = false;
    std::atomic<bool> cancelled = false;
};

void StreamWorker::serve(const std::shared_ptr<Shared>& shared)
{
    // Otherwise it bears the name of the libmpv thread that started it.
    pthread_setname_np(pthread_self(), "stream reader");
    auto& s = *shared;
    std::unique_lock lock(s.mutex);
    while (true) {
        s.changed.wait(lock, [&] { return s.job || s.closing || s.cancelled; });
        if (s.job && !s.cancelled) {
            std::function<void()> job = std::exchange(s.job, nullptr);
            lock.unlock();
            job();
            // What the job holds goes here, on this thread, not under the lock.
            job = nullptr;
            lock.lock();
        }
        s.job = nullptr;
        s.busy = false;
        if (std::exchange(s.leftRunning, false))
            leftRunning().remove();
        s.changed.notify_all();
        if (s.closing || s.cancelled)
            return;
    }
}

StreamWorker::StreamWorker()
    : m_shared(std::make_shared<Shared>())
{
}

StreamWorker::~StreamWorker()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->closing = true;
    m_shared->changed.notify_all();
}

bool StreamWorker::run(std::function<void()> job)
{
    Shared& s = *m_shared;
    if (s.cancelled)
        return false;
    if (!s.started) {
        if (!leftRunning().waitForRoom(s.cancelled))
            return false;
        try {
            std::thread(serve, m_shared).detach();
        } catch (const std::system_error&) {
            return false;
        }
        s.started = true;
    }
    std::unique_lock lock(s.mutex);
    s.job = std::move(job);
    s.busy = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return !s.busy || s.cancelled; });
    return !s.busy;
}

void StreamWorker::cancel()
{
    Shared& s = *m_shared;
    {
        std::lock_guard lock(s.mutex);
        s.cancelled = true;
        if (s.busy && !s.leftRunning) {
            s.leftRunning = true;
            leftRunning().add();
        }
        s.changed.notify_all();
    }
    leftRunning().wake();
}

} // namespace player::stream
