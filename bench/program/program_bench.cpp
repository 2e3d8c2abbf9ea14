// The program's own figures, driven in-process through its real windows on an X display, each
// against a baseline measured in the same run: a click on an episode button to the window on screen
// and to the first audio position against a bare libmpv handle opening the same URL; memory with
// twelve windows streaming, against the same on other allocators; what 200 reloads leave behind
// against 10; the longest UI-thread stall while reloading and while the menu's web links are clicked.
//
// usage:
//   program_bench <episode origin> [<allocator>:<KiB>:<KiB>:<KiB>]...
//       prints one tab-separated row per figure: figure, measured, baseline, ratio, aim. Each further
//       argument is what `memory` printed for another allocator, the C library's first.
//   program_bench memory <episode origin>
//       prints this build's allocator and the resident memory with twelve episodes streaming, after
//       10 reloads and after 200, in that form
//   program_bench peak <origin of one body>
//       prints the peak resident memory in KiB of the menu and one episode window that plays the
//       body to its end
// Every origin is http://127.0.0.1:<port>, at most with a path.

#include "episodes/episode_layout.h"
#include "menu/quorbel.h"
#include "platform/player/background_teardown.h"
#include "platform/player/media_player_control.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"
#include "platform/toolkit/window_operations.h"

#include "tests/support/episode_driver.h"
#include "tests/support/process_stats.h"
#include "tests/support/stand_in_opener.h"
#include "tests/support/ui_stall_probe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <mpv/client.h>

#ifdef ALLOCATOR_IS_JEMALLOC
#include <jemalloc/jemalloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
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
// A gigabyte to read, or two hundred openers to start, on a loaded machine.
constexpr int kLongWaitMs = 120000;
constexpr int kWebLinkClicks = 200;
constexpr int kBetweenClicksMs = 10;
constexpr int kOpenerPollMs = 100;
constexpr double kGrowthAimMiB = 25;
constexpr double kStallAimMs = 50;
constexpr double kAgainstSystemAllocatorAim = 0.8;
// The episode whose button is timed.
constexpr std::size_t kTimedEpisode = 4;
// The menu's two web links, the banner and the heading, in client pixels.
constexpr QPoint kBanner{167, 480};
constexpr QPoint kHeading{60, 20};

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

bool hasEnded(const FormWindow* window)
{
    const player::MediaPlayerControl* control = playerOf(window);
    const player::PlaybackStatus status = control ? control->state().status : player::PlaybackStatus::Idle;
    return status == player::PlaybackStatus::Finished || status == player::PlaybackStatus::Failed;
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

// What the program holds from its allocator, without the pages kept for reuse.
qint64 heapInUseKiB()
{
#ifdef ALLOCATOR_IS_JEMALLOC
    // jemalloc's figures are those of its last epoch; a new epoch brings them up to date.
    std::uint64_t epoch = 1;
    std::size_t size = sizeof(epoch);
    std::size_t allocated = 0;
    std::size_t allocatedSize = sizeof(allocated);
    if (mallctl("epoch", &epoch, &size, &epoch, size) != 0
        || mallctl("stats.allocated", &allocated, &allocatedSize, nullptr, 0) != 0)
        throw std::runtime_error("jemalloc gives no statistics");
    return qint64(allocated / 1024);
#else
    return currentProcessStats().heapInUseKiB;
#endif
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

void clickMenuButton(const EpisodeWindowClass& episode)
{
    if (!clickButton(menuWindow(), episode.menuButton))
        throw std::runtime_error("the menu has no button " + episode.menuButton.toStdString());
}

void openFromMenu(const EpisodeWindowClass& episode)
{
    clickMenuButton(episode);
    waitFor([&] { return hasSounded(episode.window()); }, "an episode to play");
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
    return {currentProcessStats().residentKiB, heapInUseKiB(), threadsBesidePoolWorkers()};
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

// The memory of the menu with all twelve episodes streaming, then reloaded 10 times and 200 times.
struct MemoryRun {
    qint64 menuKiB = 0;
    ProcessStats twelve;
    Snapshot early;
    Snapshot late;
    qint64 longestStallMs = 0;
};

MemoryRun twelveStreamingAndReloading()
{
    MemoryRun run;
    run.menuKiB = currentProcessStats().residentKiB;
    for (const EpisodeWindowClass& episode : episodeWindowClasses())
        openFromMenu(episode);
    idle(kStreamingMs);
    run.twelve = currentProcessStats();
    const qint64 earlyStallMs = reloadInTurn(1, kEarlyReloads);
    run.early = settledSnapshot();
    const qint64 lateStallMs = reloadInTurn(kEarlyReloads + 1, kLateReloads);
    run.late = settledSnapshot();
    run.longestStallMs = std::max(earlyStallMs, lateStallMs);
    return run;
}

// The same run on another allocator, as `memory` prints it.
struct OtherAllocator {
    QString name;
    qint64 twelveKiB = 0;
    qint64 earlyKiB = 0;
    qint64 lateKiB = 0;
};

QString memoryLine(const MemoryRun& run)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(QStringLiteral(ALLOCATOR_NAME))
        .arg(run.twelve.residentKiB)
        .arg(run.early.residentKiB)
        .arg(run.late.residentKiB);
}

OtherAllocator parseMemoryLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(':'));
    bool ok = fields.size() == 4;
    OtherAllocator other{fields.value(0)};
    for (auto [field, value] : {std::pair{1, &other.twelveKiB}, std::pair{2, &other.earlyKiB}, std::pair{3, &other.lateKiB}}) {
        bool number = false;
        *value = fields.value(field).toLongLong(&number);
        ok = ok && number && *value > 0;
    }
    if (!ok)
        throw std::runtime_error("not the memory figures of another allocator: " + line.toStdString());
    return other;
}

void printMemory(const MemoryRun& run, const std::vector<OtherAllocator>& others)
{
    const QString ours = QStringLiteral(ALLOCATOR_NAME);
    print({QStringLiteral("peak resident memory, menu and 12 episodes streaming"), mib(run.twelve.peakResidentKiB),
           QStringLiteral("menu alone ") + mib(run.menuKiB), double(run.twelve.peakResidentKiB) / run.menuKiB,
           QStringLiteral("—")});
    const double perWindowKiB = double(run.twelve.residentKiB - run.menuKiB) / episodes::kEpisodeCount;
    print({QStringLiteral("resident memory growth per open episode window"), mib(perWindowKiB),
           QStringLiteral("aim ") + mib(kGrowthAimMiB * 1024), perWindowKiB / (kGrowthAimMiB * 1024),
           QStringLiteral("< 1 ×")});
    // The first other allocator is the C library's, the one measured against an aim.
    for (std::size_t i = 0; i < others.size(); ++i)
        print({QStringLiteral("resident memory, menu and 12 episodes streaming, ") + ours, mib(run.twelve.residentKiB),
               QStringLiteral("the same on ") + others[i].name + QLatin1Char(' ') + mib(others[i].twelveKiB),
               double(run.twelve.residentKiB) / others[i].twelveKiB,
               i == 0 ? QStringLiteral("≤ %1 ×").arg(kAgainstSystemAllocatorAim) : QStringLiteral("—")});

    print({QStringLiteral("resident memory after %1 reloads, ").arg(kLateReloads) + ours, mib(run.late.residentKiB),
           QStringLiteral("after %1: ").arg(kEarlyReloads) + mib(run.early.residentKiB),
           double(run.late.residentKiB) / run.early.residentKiB, QStringLiteral("≤ 1.05 ×")});
    for (const OtherAllocator& other : others)
        print({QStringLiteral("resident memory after %1 reloads, ").arg(kLateReloads) + other.name, mib(other.lateKiB),
               QStringLiteral("after %1: ").arg(kEarlyReloads) + mib(other.earlyKiB), double(other.lateKiB) / other.earlyKiB,
               QStringLiteral("—")});
    print({QStringLiteral("heap in use after %1 reloads").arg(kLateReloads), mib(run.late.heapInUseKiB),
           QStringLiteral("after %1: ").arg(kEarlyReloads) + mib(run.early.heapInUseKiB),
           double(run.late.heapInUseKiB) / run.early.heapInUseKiB, QStringLiteral("≤ 1.05 ×")});
    print({QStringLiteral("threads after %1 reloads (idle pool workers aside)").arg(kLateReloads),
           QString::number(run.late.threads), QStringLiteral("after %1: %2").arg(kEarlyReloads).arg(run.early.threads),
           double(run.late.threads) / run.early.threads, QStringLiteral("≤ 1.05 ×")});
    print({QStringLiteral("longest UI-thread stall, 12 streaming and reloading"), ms(double(run.longestStallMs)),
           QStringLiteral("aim ") + ms(kStallAimMs), double(run.longestStallMs) / kStallAimMs, QStringLiteral("< 1 ×")});
}

// Quick clicks on the menu's two web links while the twelve episodes stream, each handed to a
// stand-in opener so that no browser starts; the stall counts until every opener has run.
void webLinkClicks()
{
    StandInOpener opener;
    if (!opener.isReady())
        throw std::runtime_error("the stand-in opener could not be set up");
    UiStallProbe probe;
    for (int click = 0; click < kWebLinkClicks; ++click) {
        clickAt(menuWindow(), click % 2 == 0 ? kBanner : kHeading);
        idle(kBetweenClicksMs);
    }
    // Each look at the opener's records reads them all: asked seldom, so that it does not stall the
    // thread it measures.
    QElapsedTimer clock;
    clock.start();
    while (opener.runs().size() < kWebLinkClicks) {
        if (clock.elapsed() > kLongWaitMs)
            throw std::runtime_error("the opener ran only " + std::to_string(opener.runs().size()) + " times for "
                                     + std::to_string(kWebLinkClicks) + " clicks");
        idle(kOpenerPollMs);
    }
    const double stallMs = double(probe.longestGapMs());
    print({QStringLiteral("longest UI-thread stall, %1 web link clicks, 12 streaming").arg(kWebLinkClicks), ms(stallMs),
           QStringLiteral("aim ") + ms(kStallAimMs), stallMs / kStallAimMs, QStringLiteral("< 1 ×")});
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

void wholeTable(const QByteArray& origin, const std::vector<OtherAllocator>& others)
{
    showMenu();
    printMemory(twelveStreamingAndReloading(), others);
    webLinkClicks();
    closeEpisodes();
    clickTimings(origin);
}

void memoryOnly()
{
    showMenu();
    std::printf("%s\n", qPrintable(memoryLine(twelveStreamingAndReloading())));
}

// The episode window plays its body to the end, or for as long as the body never lets it end.
void peakOfOneWindow()
{
    showMenu();
    const EpisodeWindowClass& episode = episodeWindowClasses()[kTimedEpisode];
    clickMenuButton(episode);
    waitFor([&] { return hasEnded(episode.window()); }, "the episode to play to its end", kLongWaitMs);
    std::printf("%lld\n", currentProcessStats().peakResidentKiB);
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc >= 2 ? QByteArray(argv[1]) : QByteArray();
    const bool oneFigure = mode == "memory" || mode == "peak";
    const int originAt = oneFigure ? 2 : 1;
    const QByteArray origin = originAt < argc ? QByteArray(argv[originAt]) : QByteArray();
    // Anything but a local origin would leave the stored addresses on the real file host.
    if (!origin.startsWith("http://127.0.0.1:") || (oneFigure && argc != originAt + 1)) {
        std::fprintf(stderr,
                     "usage: %s http://127.0.0.1:<port> [<allocator>:<KiB>:<KiB>:<KiB>]...\n"
                     "       %s memory http://127.0.0.1:<port>\n"
                     "       %s peak http://127.0.0.1:<port>[/<path>]\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    toolkit::Program::setErrorReporter([](const toolkit::RuntimeError& error) { runtimeErrors() << error.description(); });
    episodes::redirectFileHostForTesting(QString::fromLatin1(origin));

    int status = 0;
    try {
        if (mode == "memory") {
            memoryOnly();
        } else if (mode == "peak") {
            peakOfOneWindow();
        } else {
            std::vector<OtherAllocator> others;
            for (int i = originAt + 1; i < argc; ++i)
                others.push_back(parseMemoryLine(QString::fromLocal8Bit(argv[i])));
            wholeTable(origin, others);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "program_bench: %s\n", failure.what());
        status = 1;
    }
    // The windows go while Qt is still there to take them down, as at the program's own end.
    toolkit::Program::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
