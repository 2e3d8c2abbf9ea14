// Players come and go as windows load, reload and close: each plays on its own handle, goes at
// once even while its read hangs, and a hundred reloads leave nothing behind.
#include "episode_settings.h"
#include "player/background_teardown.h"
#include "player/media_player_control.h"
#include "support/local_http_server.h"
#include "support/process_stats.h"
#include "support/tone_mp3.h"
#include "support/ui_stall_probe.h"

#include <QElapsedTimer>
#include <QTest>

#include <array>
#include <memory>

using namespace player;
using namespace testsupport;

namespace {

constexpr int kTimeoutMs = 15000;
constexpr int kTeardownWaitMs = 10000;
constexpr qint64 kLongestUiStallMs = 100;
constexpr int kWarmUpCycles = 100;
constexpr int kCycles = 100;
// A bound against a hang, not a speed figure.
constexpr qint64 kCyclesBoundMs = 50000;
// The allocator keeps freed pages in steps of about 10 MiB per arena, so resident memory only
// shows players left behind whole (their threads show too); the heap in use shows a leak of a
// few kilobytes per reload.
constexpr qint64 kResidentGrowthLimitKiB = 32 * 1024;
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
    void goesAtOnceWhileItsReadHangs();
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
    QVERIFY(probe.longestGapMs() <= kLongestUiStallMs);
    for (const auto& control : {players[0].get(), players[2].get()}) {
        QVERIFY(advances(*control, 1.0));
        QCOMPARE(control->state().status, PlaybackStatus::Playing);
    }
    for (const QByteArray& path : paths)
        QVERIFY(m_server->requestTargets().contains(path));
}

void PlayerLifecycleTest::goesAtOnceWhileItsReadHangs()
{
    m_server->setRoute("/hang.mp3", Route{.body = m_tone, .fault = Fault::StallAfterHeaders});
    auto control = makePlayer(m_server->url("/hang.mp3"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kTimeoutMs);
    QTest::qWait(300);
    QCOMPARE(control->state().status, PlaybackStatus::Connecting);

    UiStallProbe probe;
    control.reset();
    QTest::qWait(20);
    QVERIFY2(probe.longestGapMs() <= kLongestUiStallMs, qPrintable(QString::number(probe.longestGapMs())));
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

    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < kCycles; ++i) {
        cycle();
        QVERIFY2(elapsed.elapsed() < kCyclesBoundMs, qPrintable(QStringLiteral("stuck after %1 cycles").arg(i)));
    }
    const ProcessStats after = settledStats();

    qInfo("resident %lld -> %lld KiB, heap in use %lld -> %lld KiB, threads %d -> %d", before.residentKiB,
          after.residentKiB, before.heapInUseKiB, after.heapInUseKiB, before.threads, after.threads);
    QVERIFY(after.threads <= before.threads + kThreadGrowthLimit);
    QVERIFY(after.residentKiB - before.residentKiB <= kResidentGrowthLimitKiB);
    QVERIFY(after.heapInUseKiB - before.heapInUseKiB <= kHeapGrowthLimitKiB);
}

QTEST_MAIN(PlayerLifecycleTest)
#include "player_lifecycle_test.moc"
