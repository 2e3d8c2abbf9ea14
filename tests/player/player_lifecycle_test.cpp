// Players come and go as windows load, reload and close: each plays on its own handle, goes at
// once even while its read or its name lookup hangs, and a hundred reloads leave nothing behind.
#include "tests/player/episode_settings.h"
#include "platform/player/background_teardown.h"
#include "platform/player/media_player_control.h"
#include "tests/support/local_http_server.h"
#include "tests/support/process_stats.h"
#include "tests/support/silent_resolver.h"
#include "tests/support/tone_mp3.h"
#include "tests/support/ui_stall_probe.h"

#include <QTest>

#include <array>
#include <memory>
#include <optional>

using namespace player;
using namespace testsupport;

namespace {

constexpr int kTimeoutMs = 15000;
// A teardown ends once the engine's network wait does: a name lookup without an answer takes ten
// seconds to give up.
constexpr int kTeardownWaitMs = 30000;
constexpr int kWarmUpCycles = 100;
constexpr int kCycles = 100;
// The C library keeps freed pages in steps of about 10 MiB per arena, and how many arenas the
// engines' threads touch varies from run to run, so resident memory only shows players left behind
// whole (about 11 MiB each; their threads show too); the heap in use shows a leak of a few kilobytes
// per reload.
constexpr qint64 kResidentGrowthLimitKiB = 96 * 1024;
constexpr qint64 kHeapGrowthLimitKiB = 1024;
constexpr int kThreadGrowthLimit = 1;

bool advances(const MediaPlayerControl& control, double seconds)
{
    if (!QTest::qWaitFor([&] { return control.state().position > 0.0; }, kTimeoutMs))
        return false;
    const double from = control.state().position;
    return QTest::qWaitFor([&] { return control.state().position >= from + seconds; }, kTimeoutMs);
}

std::unique_ptr<MediaPlayerControl> makePlayer(const QByteArray& url)
{
    auto control = std::make_unique<MediaPlayerControl>(episodeSettings(url));
    control->show();
    return control;
}

ProcessStats settledStats()
{
    if (!BackgroundTeardown::waitForAll(kTeardownWaitMs))
        qFatal("player teardowns did not finish");
    QTest::qWait(200);
    return currentProcessStats();
}

} // namespace

class PlayerLifecycleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void severalPlayAtOnceAndOneGoes();
    void goesAtOnceWhileTheNetworkHangs_data();
    void goesAtOnceWhileTheNetworkHangs();
    void reloadsLeaveMemoryAndThreadsFlat();

private:
    QByteArray m_tone = makeToneMp3(30.0);
    std::unique_ptr<LocalHttpServer> m_server;
};

void PlayerLifecycleTest::init()
{
    m_server = std::make_unique<LocalHttpServer>();
}

void PlayerLifecycleTest::severalPlayAtOnceAndOneGoes()
{
    const std::array<QByteArray, 3> paths{"/episode-a.mp3", "/episode-b.mp3", "/episode-c.mp3"};
    std::array<std::unique_ptr<MediaPlayerControl>, 3> players;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        m_server->setRoute(paths[i], Route{.body = m_tone});
        players[i] = makePlayer(m_server->url(paths[i]));
    }
    for (const auto& control : players)
        QVERIFY(advances(*control, 0.5));

    UiStallProbe probe;
    players[1].reset();
    QVERIFY2(!probe.sawStall(), qPrintable(probe.report()));
    for (const auto& control : {players[0].get(), players[2].get()}) {
        QVERIFY(advances(*control, 1.0));
        QCOMPARE(control->state().status, PlaybackStatus::Playing);
    }
    for (const QByteArray& path : paths)
        QVERIFY(m_server->requestTargets().contains(path));
}

void PlayerLifecycleTest::goesAtOnceWhileTheNetworkHangs_data()
{
    QTest::addColumn<bool>("lookupHangs");
    QTest::newRow("read hangs") << false;
    // A thread in a name lookup cannot be stopped: a teardown on the UI thread would wait it out.
    QTest::newRow("name lookup hangs") << true;
}

void PlayerLifecycleTest::goesAtOnceWhileTheNetworkHangs()
{
    QFETCH(bool, lookupHangs);
    m_server->setRoute("/hang.mp3", Route{.body = m_tone, .fault = Fault::StallAfterHeaders});
    QByteArray url = m_server->url("/hang.mp3");
    std::optional<SilentResolver> resolver;
    if (lookupHangs) {
        resolver.emplace();
        QVERIFY2(resolver->unavailable().isEmpty(), qPrintable(resolver->unavailable()));
        url.replace("127.0.0.1", SilentResolver::kHost);
    }
    auto control = makePlayer(url);
    if (!lookupHangs)
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kTimeoutMs);
    QTest::qWait(300);
    QCOMPARE(control->state().status, PlaybackStatus::Connecting);

    UiStallProbe probe;
    control.reset();
    QTest::qWait(20);
    QVERIFY2(!probe.sawStall(), qPrintable(probe.report()));
    QVERIFY2(BackgroundTeardown::waitForAll(kTeardownWaitMs), "the hung player's teardown never finished");
}

void PlayerLifecycleTest::reloadsLeaveMemoryAndThreadsFlat()
{
    m_server->setRoute("/reload.mp3", Route{.body = m_tone});
    const QByteArray url = m_server->url("/reload.mp3");
    const auto cycle = [&] {
        auto control = makePlayer(url);
        if (!QTest::qWaitFor([&] { return control->state().status == PlaybackStatus::Playing; }, kTimeoutMs))
            qFatal("a reloaded player did not play");
    };

    for (int i = 0; i < kWarmUpCycles; ++i)
        cycle();
    const ProcessStats before = settledStats();

    for (int i = 0; i < kCycles; ++i)
        cycle();
    const ProcessStats after = settledStats();

    qInfo("resident %lld -> %lld KiB, heap in use %lld -> %lld KiB, threads %d -> %d", before.residentKiB,
          after.residentKiB, before.heapInUseKiB, after.heapInUseKiB, before.threads, after.threads);
    QVERIFY(after.threads <= before.threads + kThreadGrowthLimit);
    QVERIFY(after.residentKiB - before.residentKiB <= kResidentGrowthLimitKiB);
    QVERIFY(after.heapInUseKiB - before.heapInUseKiB <= kHeapGrowthLimitKiB);
}

QTEST_MAIN(PlayerLifecycleTest)
#include "player_lifecycle_test.moc"
