// A program that plays, leaves one player's read hanging and one player's window undestroyed, and
// returns from main: it exits cleanly, and no engine thread is left when the application is gone.
#include "tests/player/episode_settings.h"
#include "platform/player/media_player_control.h"
#include "tests/support/local_http_server.h"
#include "tests/support/process_stats.h"
#include "tests/support/tone_mp3.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace player;
using namespace testsupport;

namespace {

constexpr int kTimeoutMs = 15000;
constexpr int kLingerMs = 10000;

bool playsAndLeavesThings(int argc, char** argv)
{
    QApplication app(argc, argv);
    LocalHttpServer server;
    server.setRoute("/tone.mp3", Route{.body = makeToneMp3(30.0)});
    server.setRoute("/hang.mp3", Route{.body = makeToneMp3(1.0), .fault = Fault::StallAfterHeaders});

    // Never deleted: the application's end must still tear its player down.
    auto* window = new QWidget;
    auto* kept = new MediaPlayerControl(episodeSettings(server.url("/tone.mp3")), window);
    window->show();
    auto hanging = std::make_unique<MediaPlayerControl>(episodeSettings(server.url("/hang.mp3")));
    if (!QTest::qWaitFor([&] { return kept->state().position > 0.2 && server.requests().size() >= 2; }, kTimeoutMs)) {
        std::fprintf(stderr, "the players never started\n");
        return false;
    }
    hanging.reset();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!playsAndLeavesThings(argc, argv))
        return 1;
    // Qt's threads are detached: one that has been joined may take a moment more to leave the
    // kernel's list, while a player's engine thread would never leave it.
    int threads = currentProcessStats().threads;
    for (int waited = 0; threads != 1 && waited < kLingerMs; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        threads = currentProcessStats().threads;
    }
    if (threads != 1) {
        std::fprintf(stderr, "%d threads still run after the application has gone\n", threads);
        return 1;
    }
    return 0;
}
