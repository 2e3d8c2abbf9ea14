#include "platform/player/background_teardown.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <map>

namespace player {

namespace {

// Long enough for any engine to notice its cancelled network read; a hang beyond it is reported.
constexpr int kExitWaitMs = 5000;

struct Registry {
    QThreadPool pool;
    std::map<quint64, BackgroundTeardown::Job> live;
    quint64 nextId = 1;
};

Registry* registry = nullptr;

void finishBeforeExit()
{
    auto live = std::move(registry->live);
    for (auto& [id, release] : live)
        release();
    if (!registry->pool.waitForDone(kExitWaitMs)) {
        // Deleting the pool would wait without a bound; leave it to the process's end instead.
        qWarning("player: %d engine teardowns still running at exit", registry->pool.activeThreadCount());
        registry = nullptr;
        return;
    }
    delete registry;
    registry = nullptr;
}

Registry& instance()
{
    if (!registry) {
        registry = new Registry;
        // Every teardown gets its own thread, so one hung read never holds up the others.
        registry->pool.setMaxThreadCount(64);
        qAddPostRoutine(finishBeforeExit);
    }
    return *registry;
}

} // namespace

quint64 BackgroundTeardown::enrol(Job releaseAtExit)
{
    Registry& r = instance();
    const quint64 id = r.nextId++;
    r.live.emplace(id, std::move(releaseAtExit));
    return id;
}

void BackgroundTeardown::withdraw(quint64 id)
{
    if (registry)
        registry->live.erase(id);
}

void BackgroundTeardown::start(Job teardown)
{
    instance().pool.start(std::move(teardown));
}

bool BackgroundTeardown::waitForAll(int timeoutMs)
{
    return !registry || registry->pool.waitForDone(timeoutMs);
}

} // namespace player
