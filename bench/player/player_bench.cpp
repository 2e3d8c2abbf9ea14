// Prints how the media player control compares, on one local MP3 URL in one run:
//   start: time from creating a player to its first audio position, as the median of several runs,
//          for our control, a bare libmpv handle (the floor) and Qt Multimedia's QMediaPlayer;
//   memory: resident memory per additional playing control;
//   CPU: processor time per second of playback, one control and several at once;
//   hostile bodies: the peak resident memory of one control whose stream holds gigabytes of zeros
//          or a giant cover picture, against the peak of one playing an ordinary episode.
#include "platform/player/background_teardown.h"
#include "platform/player/media_player_control.h"
#include "product/product_info.h"
#include "tests/player/episode_settings.h"
#include "tests/support/local_http_server.h"
#include "tests/support/process_stats.h"
#include "tests/support/tone_mp3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#ifdef HAVE_QT_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#endif

#include <mpv/client.h>

#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace player;
using namespace testsupport;

namespace {

constexpr int kStartRuns = 15;
constexpr int kTimeoutMs = 20000;
constexpr int kExtraControls = 8;
constexpr int kSettleMs = 2000;
constexpr int kCpuWindowMs = 5000;
constexpr double kEpisodeSeconds = 120.0;
constexpr int kEpisodeKbps = 128;
constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kHostileZeroBytes = 1024 * kMiB;
constexpr qint64 kHostilePictureBytes = 255 * kMiB;
// A hostile stream is watched until it ends or for this long, long enough to read a gigabyte.
constexpr int kHostileWatchMs = 60000;
constexpr double kHostileListenSeconds = 5.0;

using StartProbe = std::function<std::optional<double>(const QByteArray& url)>;

// Milliseconds from creation to the first audio position of our control.
std::optional<double> startControl(const QByteArray& url)
{
    QElapsedTimer clock;
    clock.start();
    auto control = std::make_unique<MediaPlayerControl>(episodeSettings(url));
    control->show();
    const bool started = QTest::qWaitFor([&] { return control->state().position > 0.0; }, kTimeoutMs);
    const double ms = clock.nsecsElapsed() / 1e6;
    control.reset();
    BackgroundTeardown::waitForAll(kTimeoutMs);
    return started ? std::optional(ms) : std::nullopt;
}

mpv_handle* bareHandle()
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = mpv_create();
    mpv_set_option_string(handle, "vid", "no");
    mpv_set_option_string(handle, "ao", "pipewire,pulse,alsa");
    mpv_set_option_string(handle, "audio-fallback-to-null", "yes");
    mpv_initialize(handle);
    return handle;
}

// The floor: a handle with the same audio outputs, waited on directly, no widgets, no event loop.
std::optional<double> startBareHandle(const QByteArray& url)
{
    QElapsedTimer clock;
    clock.start();
    mpv_handle* handle = bareHandle();
    mpv_observe_property(handle, 0, "time-pos", MPV_FORMAT_DOUBLE);
    const char* load[] = {"loadfile", url.constData(), nullptr};
    mpv_command_async(handle, 0, load);
    std::optional<double> ms;
    while (!ms && clock.elapsed() < kTimeoutMs) {
        const mpv_event* event = mpv_wait_event(handle, 1.0);
        if (event->event_id == MPV_EVENT_END_FILE)
            break;
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
            continue;
        const auto* property = static_cast<const mpv_event_property*>(event->data);
        if (property->format == MPV_FORMAT_DOUBLE && *static_cast<double*>(property->data) > 0.0)
            ms = clock.nsecsElapsed() / 1e6;
    }
    mpv_terminate_destroy(handle);
    return ms;
}

#ifdef HAVE_QT_MULTIMEDIA
// A Qt program learns the position from positionChanged, as it learns ours from stateChanged; the
// polled variant asks the pipeline itself, which no player of ours does.
std::optional<double> startQMediaPlayer(const QByteArray& url, bool polled)
{
    QElapsedTimer clock;
    clock.start();
    QMediaPlayer mediaPlayer;
    QAudioOutput output;
    output.setVolume(0.5f);
    mediaPlayer.setAudioOutput(&output);
    std::optional<double> signalled;
    QObject::connect(&mediaPlayer, &QMediaPlayer::positionChanged, &mediaPlayer, [&](qint64 position) {
        if (position > 0 && !signalled)
            signalled = clock.nsecsElapsed() / 1e6;
    });
    mediaPlayer.setSource(QUrl::fromEncoded(url));
    mediaPlayer.play();
    std::optional<double> seen;
    const bool ended = QTest::qWaitFor(
        [&] {
            if (polled && mediaPlayer.position() > 0)
                seen = clock.nsecsElapsed() / 1e6;
            else if (!polled)
                seen = signalled;
            return seen || mediaPlayer.error() != QMediaPlayer::NoError;
        },
        kTimeoutMs);
    if (!ended || !seen)
        std::printf("  QMediaPlayer did not play: %s\n", qPrintable(mediaPlayer.errorString()));
    return seen;
}
#endif

std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Processor milliseconds per second of wall time while whatever was started plays on.
double cpuPerSecond()
{
    const double before = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(kCpuWindowMs);
    return (cpuSeconds() - before) * 1000.0 / (clock.elapsed() / 1000.0);
}

std::unique_ptr<MediaPlayerControl> playingControl(const QByteArray& url)
{
    auto control = std::make_unique<MediaPlayerControl>(episodeSettings(url));
    control->show();
    if (!QTest::qWaitFor([&] { return control->state().position > 0.0; }, kTimeoutMs))
        qFatal("a control did not play %s", url.constData());
    return control;
}

struct HostileBody {
    const char* name;
    Route route;
};

struct PeakFigure {
    double miB = 0.0;
    QString outcome;
};

// The rise of the process's peak resident memory while one control plays the URL to its end, or for
// a fixed stretch of playback where it goes on.
PeakFigure peakWhilePlaying(const QByteArray& url)
{
    BackgroundTeardown::waitForAll(kTimeoutMs);
    QTest::qWait(200);
    resetPeakResident();
    const qint64 before = currentProcessStats().residentKiB;
    auto control = std::make_unique<MediaPlayerControl>(episodeSettings(url));
    control->show();
    const bool settled = QTest::qWaitFor(
        [&] {
            const PlaybackState state = control->state();
            return state.status == PlaybackStatus::Finished || state.status == PlaybackStatus::Failed
                || state.position >= kHostileListenSeconds;
        },
        kHostileWatchMs);
    const PlaybackState state = control->state();
    const qint64 peak = currentProcessStats().peakResidentKiB;
    control.reset();
    QString outcome = QStringLiteral("%1position %2 s")
                          .arg(settled ? QString() : QStringLiteral("still going after the watch, "))
                          .arg(state.position, 0, 'f', 1);
    if (state.status == PlaybackStatus::Failed)
        outcome += QStringLiteral(", failed: ") + state.errorText;
    else if (state.status == PlaybackStatus::Finished)
        outcome += QStringLiteral(", finished");
    return {(peak - before) / 1024.0, outcome};
}

void printHostileBodies(LocalHttpServer& server, const QByteArray& episode)
{
    const QByteArray tone = makeToneMp3(3.0);
    const QByteArray pictureHead = id3PictureTagHead(kHostilePictureBytes);
    const Route zerosAfter{.body = tone, .zeros = {.at = tone.size(), .bytes = kHostileZeroBytes}};
    Route zerosAfterGzip = zerosAfter;
    zerosAfterGzip.gzip = true;
    const std::vector<HostileBody> bodies{
        {"ordinary episode", Route{.body = episode}},
        {"3 s MP3, then 1 GiB of zeros", zerosAfter},
        {"the same, gzip-encoded", zerosAfterGzip},
        {"255 MiB ID3 picture, then 3 s MP3",
         Route{.body = pictureHead + tone, .zeros = {.at = pictureHead.size(), .bytes = kHostilePictureBytes}}},
    };
    std::printf("\n%-34s %14s %14s  %s\n", "peak resident of one control", "rise", "above normal", "outcome");
    std::optional<double> normal;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const QByteArray path = "/hostile-" + QByteArray::number(static_cast<qulonglong>(i)) + ".mp3";
        server.setRoute(path, bodies[i].route);
        // The ordinary episode plays once unmeasured, so that what a first player sets up once for
        // the whole process does not count as its own.
        if (!normal)
            peakWhilePlaying(server.url(path));
        const PeakFigure figure = peakWhilePlaying(server.url(path));
        if (!normal)
            normal = figure.miB;
        std::printf("%-34s %10.1f MiB %10.1f MiB  %s\n", bodies[i].name, figure.miB, figure.miB - *normal,
                    qPrintable(figure.outcome));
    }
    std::printf("  aim: at most 64 MiB above normal\n");
}

QString formatMs(std::optional<double> ms)
{
    return ms ? QString::number(*ms, 'f', 1) + QStringLiteral(" ms") : QStringLiteral("missing");
}

QString ratio(std::optional<double> ours, std::optional<double> other)
{
    return ours && other && *other > 0 ? QString::number(*ours / *other, 'f', 2) + QStringLiteral(" x")
                                       : QStringLiteral("-");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(product::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(product::kVersionText));

    LocalHttpServer server;
    const QByteArray episode = makeToneMp3(kEpisodeSeconds, kEpisodeKbps);
    std::vector<QByteArray> urls;
    for (int i = 0; i <= kExtraControls; ++i) {
        const QByteArray path = "/episode-" + QByteArray::number(i) + ".mp3";
        server.setRoute(path, Route{.body = episode});
        urls.push_back(server.url(path));
    }
    std::printf("Media player control benchmark: %d s MP3 at %d kbit/s from 127.0.0.1, %d runs each\n\n",
                static_cast<int>(kEpisodeSeconds), kEpisodeKbps, kStartRuns);

    struct Contender {
        const char* name;
        StartProbe probe;
        std::vector<double> times;
        bool available = true;
    };
    std::vector<Contender> contenders{{"our control", startControl, {}}, {"bare libmpv handle", startBareHandle, {}}};
#ifdef HAVE_QT_MULTIMEDIA
    contenders.push_back({"QMediaPlayer", [](const QByteArray& url) { return startQMediaPlayer(url, false); }, {}});
    contenders.push_back(
        {"QMediaPlayer, position() polled", [](const QByteArray& url) { return startQMediaPlayer(url, true); }, {}});
#else
    contenders.push_back({"QMediaPlayer", {}, {}, false});
#endif
    // One warm-up each, then the runs interleaved so that no contender gets a quieter machine.
    for (int run = 0; run <= kStartRuns; ++run)
        for (Contender& contender : contenders)
            if (contender.available)
                if (const auto ms = contender.probe(urls[0]); ms && run > 0)
                    contender.times.push_back(*ms);

    const auto ours = median(contenders[0].times);
    const auto bare = median(contenders[1].times);
    const auto peer = median(contenders[2].times);
    std::printf("%-34s %14s %14s\n", "create -> first audio position", "median", "ours / this");
    for (const Contender& contender : contenders) {
        const auto value = median(contender.times);
        std::printf("%-34s %14s %14s\n", contender.name, qPrintable(formatMs(value)), qPrintable(ratio(ours, value)));
    }
    if (!contenders[2].available)
        std::printf("  (QMediaPlayer baseline missing: Qt Multimedia was not found when this was built)\n");
    std::printf("  aim: at most 1.30 x the bare handle (%s), below 0.30 x QMediaPlayer (%s)\n\n",
                qPrintable(ratio(ours, bare)), qPrintable(ratio(ours, peer)));

    mpv_handle* floor = bareHandle();
    const char* load[] = {"loadfile", urls[0].constData(), nullptr};
    mpv_command(floor, load);
    QTest::qWait(kSettleMs);
    const double cpuBare = cpuPerSecond();
    mpv_terminate_destroy(floor);

    std::vector<std::unique_ptr<MediaPlayerControl>> players;
    players.push_back(playingControl(urls[0]));
    QTest::qWait(kSettleMs);
    const double cpuOne = cpuPerSecond();
    const ProcessStats one = currentProcessStats();
    for (int i = 1; i <= kExtraControls; ++i)
        players.push_back(playingControl(urls[i]));
    QTest::qWait(kSettleMs);
    const double cpuMany = cpuPerSecond();
    const ProcessStats many = currentProcessStats();

    std::printf("%-34s %14s\n", "memory per additional control", "");
    std::printf("%-34s %11.1f MiB\n", "  resident, now", (many.residentKiB - one.residentKiB) / 1024.0 / kExtraControls);
    std::printf("%-34s %11.1f MiB\n", "  resident, peak",
                (many.peakResidentKiB - one.peakResidentKiB) / 1024.0 / kExtraControls);
    std::printf("%-34s %11d\n", "  threads", (many.threads - one.threads) / kExtraControls);
    std::printf("\n%-34s\n", "CPU time per second of playback");
    std::printf("%-34s %11.1f ms\n", "  bare libmpv handle", cpuBare);
    std::printf("%-34s %11.1f ms\n", "  one control", cpuOne);
    std::printf("%-34s %11.1f ms\n", qPrintable(QStringLiteral("  each of %1 controls").arg(kExtraControls + 1)),
                cpuMany / (kExtraControls + 1));
    players.clear();

    printHostileBodies(server, episode);
    return 0;
}
