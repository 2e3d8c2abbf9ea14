#pragma once

#include <QtGlobal>

#include <functional>

namespace player {

// A player's final teardown may wait on a network read, so it runs here, off the UI thread.
// Before the process exits, players still alive are released too and every teardown gets a
// bounded time to finish, so that no engine thread outlives the program's static data.
// All calls come from the UI thread.
class BackgroundTeardown {
public:
    using Job = std::function<void()>;

    // A live player leaves how to release itself at exit; the id withdraws it again.
    static quint64 enrol(Job releaseAtExit);
    static void withdraw(quint64 id);

    static void start(Job teardown);
    static bool waitForAll(int timeoutMs);
};

} // namespace player
