/*
 * Drives libmpv for one stored URL. The constructor creates and configures a handle, registers a
 * read-only stream protocol backed by GuardedStreamSource, and observes a fixed list of
 * properties. After that, requests go out as asynchronous commands or property writes. libmpv's
 * wakeup posts drainEvents to the UI thread, which feeds each event into a PlaybackStateTracker
 * and publishes the result only when it differs from the last one published. release runs from the
 * destructor or through the teardown service's exit hook; it stops wakeups, tells the core to quit
 * and hands the blocking destroy to the teardown service.
 */
#include "platform/player/mpv_engine.h"

#include "platform/player/engine_options.h"
#include "platform/player/media_player_settings.h"
#include "platform/player/stream/guarded_stream.h"
#include "platform/player/stream/guarded_stream_source.h"
#include "platform/player/stream/open_streams.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace player {

namespace {

// What the state is made of; the index is the observation's reply id.
struct ObservedProperty {
    const char* name;
    mpv_format format;
    // Called from handleEvent with the property as libmpv reported it; the format may differ from
    // the one asked for, so each apply checks it before reading data.
    void (*apply)(PlaybackStateTracker& tracker, const mpv_event_property& property);
};

bool flagOf(const mpv_event_property& p)
{
    // Any format other than a flag reads as false.
    return p.format == MPV_FORMAT_FLAG && *static_cast<int*>(p.data) != 0;
}

std::optional<double> doubleOf(const mpv_event_property& p)
{
    if (p.format != MPV_FORMAT_DOUBLE)
        return std::nullopt;
    // nullopt lets duration become unknown when no double is reported, while the time-pos and
    // volume entries keep their last value.
    return *static_cast<double*>(p.data);
}

// The position of each entry is its reply id, so appending a new entry keeps the ids of the
// earlier ones.
const std::array kObservedProperties{
    ObservedProperty{"pause", MPV_FORMAT_FLAG,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) { t.pauseChanged(flagOf(p)); }},
    ObservedProperty{"paused-for-cache", MPV_FORMAT_FLAG,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) { t.pausedForCacheChanged(flagOf(p)); }},
    ObservedProperty{"cache-buffering-state", MPV_FORMAT_INT64,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) {
                         // A percent outside 0 to 100 is clamped by the tracker.
                         if (p.format == MPV_FORMAT_INT64)
                             t.bufferingPercentChanged(static_cast<int>(*static_cast<int64_t*>(p.data)));
                     }},
    ObservedProperty{"time-pos", MPV_FORMAT_DOUBLE,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) {
                         if (const auto seconds = doubleOf(p))
                             t.positionChanged(*seconds);
                     }},
    ObservedProperty{"duration", MPV_FORMAT_DOUBLE,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) { t.durationChanged(doubleOf(p)); }},
    ObservedProperty{"volume", MPV_FORMAT_DOUBLE,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) {
                         if (const auto volume = doubleOf(p))
                             t.volumeChanged(*volume);
                     }},
    ObservedProperty{"mute", MPV_FORMAT_FLAG,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) { t.mutedChanged(flagOf(p)); }},
    ObservedProperty{"seekable", MPV_FORMAT_FLAG,
                     [](PlaybackStateTracker& t, const mpv_event_property& p) { t.seekableChanged(flagOf(p)); }},
};

// Only network streams are opened; a local path or another scheme is refused before the engine sees it.
bool isNetworkUrl(const QByteArray& url)
{
    const QByteArray lower = url.toLower();
    // Case is ignored, so upper-case schemes pass too; a local path or any other scheme fails the
    // test.
    return lower.startsWith("http://") || lower.startsWith("https://");
}

QString errorText(int error)
{
    return QString::fromUtf8(mpv_error_string(error));
}

// libmpv reads every stream through these, on its demuxer threads; cancel comes from another of
// its threads, at times after the close, and makes any wait for the network end at once.
int openGuardedStream(void* source, char* uri, mpv_stream_cb_info* info)
{
    // source is the GuardedStreamSource registered in start, and uri is the stream URL that load
    // built; a null result makes libmpv fail that load.
    std::unique_ptr<stream::GuardedStream> opened = static_cast<const stream::GuardedStreamSource*>(source)->open(uri);
    if (!opened)
        return MPV_ERROR_LOADING_FAILED;
    using stream::OpenStreams;
    // libmpv holds only the cookie. Each callback looks the stream up again in OpenStreams and
    // returns an error value when the lookup finds nothing.
    info->cookie = OpenStreams::add(std::move(opened));
    info->read_fn = [](void* cookie, char* buffer, uint64_t size) -> int64_t {
        const auto stream = OpenStreams::find(cookie);
        // -1 tells libmpv the read failed when the stream is gone.
        return stream ? stream->read(buffer, size) : -1;
    };
    info->seek_fn = [](void* cookie, int64_t offset) -> int64_t {
        const auto stream = OpenStreams::find(cookie);
        // A seek the stream cannot make, or a seek on a stream that is gone, returns
        // MPV_ERROR_GENERIC.
        return stream ? stream->seek(offset).value_or(MPV_ERROR_GENERIC) : int64_t{MPV_ERROR_GENERIC};
    };
    info->size_fn = [](void* cookie) -> int64_t {
        const auto stream = OpenStreams::find(cookie);
        // MPV_ERROR_UNSUPPORTED is how size_fn reports an unknown size to libmpv.
        return stream ? stream->size().value_or(MPV_ERROR_UNSUPPORTED) : int64_t{MPV_ERROR_UNSUPPORTED};
    };
    info->close_fn = &OpenStreams::close;
    info->cancel_fn = [](void* cookie) {
        if (const auto stream = OpenStreams::find(cookie))
            stream->cancel();
    };
    return 0;
}

} // namespace

// On any failure start leaves m_handle null, so every later request returns at once and the
// tracker shows Failed with the reason.
MpvEngine::MpvEngine(const MediaPlayerSettings& settings, StateListener listener, const TeardownService& teardown)
    : m_url(settings.URL.toUtf8())
    , m_listener(std::move(listener))
    , m_teardown(teardown)
{
    const QString failure = start(settings);
    if (!failure.isEmpty())
        m_tracker.refused(failure);
    // Volume and mute are seeded from the settings because no observed property has reported yet.
    // m_published starts equal to the tracker's state, so publish fires only on a later change.
    m_tracker.volumeChanged(settings.volume);
    m_tracker.mutedChanged(settings.mute);
    m_published = m_tracker.state();
}

MpvEngine::~MpvEngine()
{
    release();
}

QString MpvEngine::start(const MediaPlayerSettings& settings)
{
    // libmpv parses numbers with the C library and refuses to start under another numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = mpv_create();
    if (!handle)
        return QStringLiteral("libmpv could not create a player");

    // Every option is set before mpv_initialize. The first one libmpv rejects destroys the handle,
    // and its name, value and error become the failure text.
    for (const EngineOption& option : engineOptions(settings)) {
        const int result = mpv_set_option_string(handle, option.name.constData(), option.value.constData());
        if (result < 0) {
            mpv_terminate_destroy(handle);
            return QStringLiteral("libmpv rejected option %1=%2: %3")
                .arg(QString::fromUtf8(option.name), QString::fromUtf8(option.value), errorText(result));
        }
    }
    if (const int result = mpv_initialize(handle); result < 0) {
        mpv_terminate_destroy(handle);
        return QStringLiteral("libmpv could not start: %1").arg(errorText(result));
    }
    // The source is created only after the core is up; as a shared pointer it can be handed to the
    // teardown in release.
    m_streams = std::make_shared<stream::GuardedStreamSource>(userAgent());
    if (const int result = mpv_stream_cb_add_ro(handle, stream::GuardedStreamSource::kProtocol, m_streams.get(),
                                                &openGuardedStream);
        result < 0) {
        mpv_terminate_destroy(handle);
        return QStringLiteral("libmpv did not take the stream reader: %1").arg(errorText(result));
    }
    for (std::size_t i = 0; i < kObservedProperties.size(); ++i)
        mpv_observe_property(handle, i, kObservedProperties[i].name, kObservedProperties[i].format);

    // The handle is stored, and the engine enrolled for release at exit, only once every step has
    // succeeded, so a failed start leaves nothing to release.
    m_handle = handle;
    m_enrolment = m_teardown.enrol([this] { release(); });
    mpv_set_wakeup_callback(m_handle, &MpvEngine::onWakeup, this);
    return {};
}

void MpvEngine::onWakeup(void* engine)
{
    // Runs on one of libmpv's threads, which must not be held up: it only posts the draining of
    // the event queue to the UI thread, once until that has run.
    auto* self = static_cast<MpvEngine*>(engine);
    // exchange returns the old value: the first wakeup sets the flag and posts, and later wakeups
    // see true and post nothing until drainEvents clears it.
    if (!self->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(self, &MpvEngine::drainEvents, Qt::QueuedConnection);
}

void MpvEngine::play()
{
    const PlaybackStatus status = m_tracker.state().status;
    // Only a status with no stream in hand loads the URL again; from Connecting, Buffering,
    // Playing or Paused, play only clears pause.
    if (status == PlaybackStatus::Idle || status == PlaybackStatus::Stopped || status == PlaybackStatus::Finished
        || status == PlaybackStatus::Failed)
        load();
    // Pause is cleared after a load too, because pause is a player property that outlives any one
    // file.
    setFlag("pause", false);
}

void MpvEngine::pause()
{
    setFlag("pause", true);
}

void MpvEngine::stop()
{
    if (!m_handle)
        return;
    const char* command[] = {"stop", nullptr};
    // The stop reaches the tracker later, as an end-file event with reason stop.
    mpv_command_async(m_handle, 0, command);
}

void MpvEngine::seek(double seconds)
{
    if (!m_handle)
        return;
    // Fixed notation with three decimals: 12.3456 becomes 12.346, which the seek command takes as
    // an absolute time in seconds.
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    const char* command[] = {"seek", target.constData(), "absolute", nullptr};
    mpv_command_async(m_handle, 0, command);
}

void MpvEngine::setVolume(int volume)
{
    if (!m_handle)
        return;
    // Sent as a double, the format the volume property is observed in; 130 goes out as 100.0.
    double value = std::clamp(volume, 0, 100);
    mpv_set_property_async(m_handle, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvEngine::setMuted(bool muted)
{
    setFlag("mute", muted);
}

void MpvEngine::setFlag(const char* name, bool on)
{
    if (!m_handle)
        return;
    int value = on ? 1 : 0;
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_FLAG, &value);
}

void MpvEngine::load()
{
    // Without a handle or a URL, play only clears pause.
    if (!m_handle || m_url.isEmpty())
        return;
    if (!isNetworkUrl(m_url)) {
        m_tracker.refused(QStringLiteral("only http and https streams are played, not %1").arg(QString::fromUtf8(m_url)));
        publish();
        return;
    }
    m_streams->beginLoad();
    // The stream reader gets the URL back exactly as stored.
    const QByteArray streamUrl = stream::GuardedStreamSource::streamUrl(m_url);
    const char* command[] = {"loadfile", streamUrl.constData(), nullptr};
    // Only a failure to queue the command fails here; a stream that later fails to open comes back
    // as an end-file event.
    if (const int result = mpv_command_async(m_handle, 0, command); result < 0)
        m_tracker.refused(QStringLiteral("the stream could not be opened: %1").arg(errorText(result)));
    else
        m_tracker.loadStarted();
    publish();
}

void MpvEngine::drainEvents()
{
    // The flag is cleared before the queue is read, so a wakeup that arrives during the drain
    // posts another drain and its events are not lost.
    m_drainQueued = false;
    while (m_handle) {
        // A zero timeout never waits: the queue is only read, on the wakeup's word.
        const mpv_event* event = mpv_wait_event(m_handle, 0);
        // MPV_EVENT_NONE means the queue is empty.
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    // One publish follows the whole batch, so a burst of property changes reaches the listener as
    // a single state.
    publish();
}

void MpvEngine::handleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        // Records the entry now starting; an end-file event for any other entry is ignored below,
        // such as one for a file replaced by a new loadfile.
        m_currentEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        m_tracker.loadStarted();
        break;
    case MPV_EVENT_FILE_LOADED:
        m_tracker.fileLoaded();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end->playlist_entry_id != m_currentEntry)
            break;
        const bool engineFailed = end->reason == MPV_END_FILE_REASON_ERROR;
        if (end->reason == MPV_END_FILE_REASON_EOF || engineFailed) {
            // On end of file or error, the stream source may report a cause of its own. If it
            // does, the end counts as Failed with that text, so a stream cut short does not show
            // as Finished.
            if (const std::optional<QString> cause = m_streams->failure(engineFailed)) {
                m_tracker.fileEnded(EndReason::Failed, *cause);
                break;
            }
        }
        // Otherwise end of file finishes and stop stops, an error uses libmpv's error text, and a
        // redirect fails; any other reason leaves the tracker as it was.
        if (end->reason == MPV_END_FILE_REASON_EOF)
            m_tracker.fileEnded(EndReason::Finished);
        else if (end->reason == MPV_END_FILE_REASON_STOP)
            m_tracker.fileEnded(EndReason::Stopped);
        else if (end->reason == MPV_END_FILE_REASON_ERROR)
            m_tracker.fileEnded(EndReason::Failed, errorText(end->error));
        else if (end->reason == MPV_END_FILE_REASON_REDIRECT)
            m_tracker.fileEnded(EndReason::Failed, QStringLiteral("the stream refers to other media, which is not opened"));
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        // An id outside the table is ignored; every observation made in start uses an index into
        // it.
        if (event.reply_userdata < kObservedProperties.size())
            kObservedProperties[event.reply_userdata].apply(m_tracker, *property);
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        m_tracker.fileEnded(EndReason::Failed, QStringLiteral("the engine shut down"));
        break;
    default:
        break;
    }
}

void MpvEngine::publish()
{
    // The whole state is compared with operator==, so a repeated identical report reaches no
    // listener.
    if (m_tracker.state() == m_published)
        return;
    m_published = m_tracker.state();
    m_listener(m_published);
}

void MpvEngine::release()
{
    // Returns at once if start failed or release has already run, so both the destructor and the
    // exit-time release can call it.
    if (!m_handle)
        return;
    // Withdrawn first, so the exit-time release no longer calls back into this object.
    m_teardown.withdraw(m_enrolment);
    mpv_handle* handle = std::exchange(m_handle, nullptr);
    // libmpv swaps the callback under its own lock: once this returns no wakeup runs or will run for
    // this object, and wakeups already posted die with it.
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    // The core acts on this at once, which silences the output before anything waits for it.
    const char* quit[] = {"quit", nullptr};
    mpv_command_async(handle, 0, quit);
    // The destroy waits for the core to close its stream, never on the UI thread. The stream source
    // serves the core until it is gone.
    m_teardown.start([handle, streams = std::move(m_streams)] { mpv_terminate_destroy(handle); });
}

} // namespace player

// The factory the program looks up by name once it has loaded this module.
extern "C" Q_DECL_EXPORT player::PlaybackEngine* marvelune_create_playback_engine(
    const player::MediaPlayerSettings& settings, player::PlaybackEngine::StateListener listener,
    const player::TeardownService& teardown)
{
    // The caller owns the result; an engine whose start failed is still returned, with its state
    // Failed.
    return new player::MpvEngine(settings, std::move(listener), teardown);
}
// The build fails if this export's type stops matching the type the program looks it up as.
static_assert(std::is_same_v<decltype(&marvelune_create_playback_engine), player::CreatePlaybackEngine>);
