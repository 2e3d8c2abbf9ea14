// The program's own figures, driven in-process through its real windows on an X display, each
// against a baseline measured in the same run: a click on an episode button to the window on screen
// and to the first audio position against a bare libmpv handle opening the same URL; memory with
// twelve windows streaming; what 200 reloads leave behind against 10; the longest UI-thread stall.
// Prints one tab-separated row per figure: figure, measured, baseline, ratio, aim.
//
// usage: program_bench http://127.0.0.1:<port of the episode server>

#include "episodes/episode_layout.h"
#include "menu/quorbel.h"
#include "player/background_teardown.h"
#include "player/media_player_control.h"
#include "toolkit/form_window.h"
#include "toolkit/program.h"
#include "toolkit/window_operations.h"

#include "support/episode_driver.h"
#include "support/process_stats.h"
#include "support/ui_stall_probe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <mpv/client.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace testsupport;
using toolkit::FormWindow;

namespace {

constexpr int kTimingRuns = 15;
constexpr int kEarlyReloads = 10;
constexpr int kLateReloads = 200;
constexpr int kStreamingMs = 3000;
constexpr int kSettleMs = 1000;
constexpr int kWaitMs = 20000;
constexpr double kGrowthAimMiB = 25;
constexpr double kStallAimMs = 50;
// The episode whose button is timed.
constexpr std::size_t kTimedEpisode = 4;

struct Row {
    QString figure;
    QString measured;
    QString baseline;
    double ratio;
    QString aim;
};

void print(const Row& row)
{
    std::printf("%s\t%s\t%s\t%.2f ×\t%s\n", qPrintable(row.figure), qPrintable(row.measured), qPrintable(row.baseline),
                row.ratio, qPrintable(row.aim));
    std::fflush(stdout);
}

QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', 1);
}

QString mib(double kib)
{
    return QStringLiteral("%1 MiB").arg(kib / 1024.0, 0, 'f', 1);
}

double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

QStringList& runtimeErrors()
{
    static QStringList errors;
    return errors;
}

// Runs the event loop until done() holds, waking at least every millisecond to ask; windows
// unloaded meanwhile are deleted as the message loop would delete them.
void waitFor(const std::function<bool()>& done, const char* what, int timeoutMs = kWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!done()) {
        if (!runtimeErrors().isEmpty())
            throw std::runtime_error("the program reported: " + runtimeErrors().join(QLatin1Char('\n')).toStdString());
        if (clock.elapsed() > timeoutMs)
            throw std::runtime_error(std::string("timed out waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void idle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    waitFor([&] { return clock.elapsed() >= milliseconds; }, "nothing", milliseconds + kWaitMs);
}

bool isOnScreen(const FormWindow* window)
{
    return window && window->windowHandle() && window->windowHandle()->isExposed();
}

bool hasSounded(const FormWindow* window)
{
    const player::MediaPlayerControl* control = playerOf(window);
    return control && control->state().position > 0;
}

FormWindow* menuWindow()
{
    return windowOf<menu::Quorbel>();
}

// Every engine torn down; its pool workers idle.
void waitForTeardowns()
{
    waitFor([] { return player::BackgroundTeardown::waitForAll(0); }, "the engines' teardown");
}

int threadsBesidePoolWorkers()
{
    const ThreadCensus census = threadCensus();
    return census.all - census.poolWorkers;
}

// The baseline of a stream's start: a libmpv handle told only what it needs to play sound alone on a
// machine that may have no sound device, from its creation to the first position past zero.
double bareLibmpvFirstPositionMs(const QByteArray& url)
{
    QElapsedTimer clock;
    clock.start();
    mpv_handle* handle = mpv_create();
    if (!handle)
        throw std::runtime_error("mpv_create failed");
    for (const auto& [name, value] : {std::pair{"config", "no"}, std::pair{"vid", "no"}, std::pair{"audio-fallback-to-null", "yes"}})
        mpv_set_option_string(handle, name, value);
    if (mpv_initialize(handle) < 0) {
        mpv_terminate_destroy(handle);
        throw std::runtime_error("mpv_initialize failed");
    }
    mpv_observe_property(handle, 0, "time-pos", MPV_FORMAT_DOUBLE);
    const char* command[] = {"loadfile", url.constData(), nullptr};
    mpv_command_async(handle, 0, command);

    double elapsed = -1;
    while (elapsed < 0 && clock.elapsed() < kWaitMs) {
        const mpv_event* event = mpv_wait_event(handle, 0.1);
        if (event->event_id == MPV_EVENT_END_FILE)
            break;
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
            continue;
        const auto* property = static_cast<const mpv_event_property*>(event->data);
        if (property->format == MPV_FORMAT_DOUBLE && *static_cast<const double*>(property->data) > 0)
            elapsed = double(clock.nsecsElapsed()) / 1e6;
    }
    mpv_terminate_destroy(handle);
    if (elapsed < 0)
        throw std::runtime_error("the bare libmpv handle never played " + url.toStdString());
    return elapsed;
}

void showMenu()
{
    toolkit::Program::dispatch([] {
        toolkit::showDefaultInstance<menu::Quorbel>();
        return toolkit::kStatusOk;
    });
    waitFor([] { return isOnScreen(menuWindow()); }, "the menu on screen");
    idle(kSettleMs);
}

void openFromMenu(const EpisodeWindowClass& episode)
{
    if (!clickButton(menuWindow(), episode.menuButton))
        throw std::runtime_error("the menu has no button " + episode.menuButton.toStdString());
    waitFor([&] { return hasSounded(episode.window()); }, "an episode to play");
}

void memoryWithTwelveStreaming()
{
    const qint64 menuKiB = currentProcessStats().residentKiB;
    for (const EpisodeWindowClass& episode : episodeWindowClasses())
        openFromMenu(episode);
    idle(kStreamingMs);
    const ProcessStats twelve = currentProcessStats();
    print({QStringLiteral("peak resident memory, menu and 12 episodes streaming"), mib(twelve.peakResidentKiB),
           QStringLiteral("menu alone ") + mib(menuKiB), double(twelve.peakResidentKiB) / menuKiB, QStringLiteral("—")});
    const double perWindowKiB = double(twelve.residentKiB - menuKiB) / episodes::kEpisodeCount;
    print({QStringLiteral("resident memory growth per open episode window"), mib(perWindowKiB),
           QStringLiteral("aim ") + mib(kGrowthAimMiB * 1024), perWindowKiB / (kGrowthAimMiB * 1024),
           QStringLiteral("< 1 ×")});
}

struct Snapshot {
    qint64 residentKiB = 0;
    qint64 heapInUseKiB = 0;
    int threads = 0;
};

Snapshot settledSnapshot()
{
    waitForTeardowns();
    idle(kSettleMs);
    const ProcessStats stats = currentProcessStats();
    return {stats.residentKiB, stats.heapInUseKiB, threadsBesidePoolWorkers()};
}

// Reloads the windows in turn, each until its fresh player plays; returns the UI thread's longest
// stall meanwhile. The figures are read between such stretches: reading the heap's walks all of it.
qint64 reloadInTurn(int first, int last)
{
    UiStallProbe probe;
    for (int reload = first; reload <= last; ++reload) {
        const EpisodeWindowClass& episode = episodeWindowClasses()[std::size_t(reload) % episodes::kEpisodeCount];
        const QPointer<FormWindow> old = episode.window();
        clickAt(old, kReloadStrip);
        waitFor([&] { return !old && hasSounded(episode.window()); }, "a reloaded episode to play");
    }
    return probe.longestGapMs();
}

void reloadsWhileTwelveStream()
{
    const qint64 earlyStallMs = reloadInTurn(1, kEarlyReloads);
    const Snapshot early = settledSnapshot();
    const qint64 lateStallMs = reloadInTurn(kEarlyReloads + 1, kLateReloads);
    const Snapshot late = settledSnapshot();
    const double longestStallMs = double(std::max(earlyStallMs, lateStallMs));

    print({QStringLiteral("resident memory after %1 reloads").arg(kLateReloads), mib(late.residentKiB),
           QStringLiteral("after %1: ").arg(kEarlyReloads) + mib(early.residentKiB),
           double(late.residentKiB) / early.residentKiB, QStringLiteral("≤ 1.05 ×")});
    print({QStringLiteral("heap in use after %1 reloads").arg(kLateReloads), mib(late.heapInUseKiB),
           QStringLiteral("after %1: ").arg(kEarlyReloads) + mib(early.heapInUseKiB),
           double(late.heapInUseKiB) / early.heapInUseKiB, QStringLiteral("≤ 1.05 ×")});
    print({QStringLiteral("threads after %1 reloads (idle pool workers aside)").arg(kLateReloads),
           QString::number(late.threads), QStringLiteral("after %1: %2").arg(kEarlyReloads).arg(early.threads),
           double(late.threads) / early.threads, QStringLiteral("≤ 1.05 ×")});
    print({QStringLiteral("longest UI-thread stall, 12 streaming and reloading"), ms(longestStallMs),
           QStringLiteral("aim ") + ms(kStallAimMs), longestStallMs / kStallAimMs, QStringLiteral("< 1 ×")});
}

void closeEpisodes()
{
    for (const EpisodeWindowClass& episode : episodeWindowClasses()) {
        if (FormWindow* window = episode.window())
            window->close();
    }
    waitForTeardowns();
    idle(kSettleMs);
}

// Best of several runs: on a machine without sound, libmpv's probing of audio outputs now and then
// adds a tenth of a second on its own, which says nothing about the work compared here.
void clickTimings(const QByteArray& origin)
{
    const EpisodeWindowClass& episode = episodeWindowClasses()[kTimedEpisode];
    const QByteArray url = origin + pathOnFileHost(episode.row);
    std::vector<double> bare;
    std::vector<double> onScreen;
    std::vector<double> firstPosition;
    for (int run = 0; run < kTimingRuns; ++run) {
        bare.push_back(bareLibmpvFirstPositionMs(url));

        QElapsedTimer clock;
        clock.start();
        clickButton(menuWindow(), episode.menuButton);
        waitFor([&] { return isOnScreen(episode.window()); }, "the episode window on screen");
        onScreen.push_back(double(clock.nsecsElapsed()) / 1e6);
        waitFor([&] { return hasSounded(episode.window()); }, "the episode's first audio position");
        firstPosition.push_back(double(clock.nsecsElapsed()) / 1e6);

        episode.window()->close();
        waitForTeardowns();
        idle(kSettleMs / 4);
    }
    const double baseline = best(bare);
    const auto* menuButton = qobject_cast<const QAbstractButton*>(menuWindow()->childControl(episode.menuButton));
    const QString button = QStringLiteral("click \"%1\" to ").arg(menuButton->text());
    const QString suffix = QStringLiteral(" (best of %1)").arg(kTimingRuns);
    const QString against = QStringLiteral("bare libmpv to first position ") + ms(baseline);
    print({button + QStringLiteral("window on screen") + suffix, ms(best(onScreen)), against, best(onScreen) / baseline,
           QStringLiteral("—")});
    print({button + QStringLiteral("first audio position") + suffix, ms(best(firstPosition)), against,
           best(firstPosition) / baseline, QStringLiteral("—")});
}

} // namespace

int main(int argc, char** argv)
{
    // Anything but a local origin would leave the stored addresses on the real file host.
    const QByteArray origin = argc == 2 ? QByteArray(argv[1]) : QByteArray();
    if (!origin.startsWith("http://127.0.0.1:")) {
        std::fprintf(stderr, "usage: %s http://127.0.0.1:<port of the episode server>\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    toolkit::Program::setErrorReporter([](const toolkit::RuntimeError& error) { runtimeErrors() << error.description(); });
    episodes::redirectFileHostForTesting(QString::fromLatin1(origin));

    int status = 0;
    try {
        showMenu();
        memoryWithTwelveStreaming();
        reloadsWhileTwelveStream();
        closeEpisodes();
        clickTimings(origin);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "program_bench: %s\n", failure.what());
        status = 1;
    }
    // The windows go while Qt is still there to take them down, as at the program's own end.
    toolkit::Program::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
