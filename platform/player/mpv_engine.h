#pragma once

#include "platform/player/playback_engine.h"
#include "platform/player/playback_state_tracker.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

struct mpv_handle;
struct mpv_event;

namespace player {

namespace stream {
class GuardedStreamSource;
}

struct MediaPlayerSettings;

// The one class that speaks to libmpv. Requests go in as plain calls, the engine's reports come out
// as a PlaybackState. It lives on the UI thread and, once started, makes only asynchronous calls.
class MpvEngine final : public QObject, public PlaybackEngine {
public:
    MpvEngine(const MediaPlayerSettings& settings, StateListener listener, const TeardownService& teardown);
    ~MpvEngine() override;

    const PlaybackState& state() const override { return m_published; }

    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
    void setVolume(int volume) override;
    void setMuted(bool muted) override;

private:
    static void onWakeup(void* engine);

    QString start(const MediaPlayerSettings& settings);
    void load();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void setFlag(const char* name, bool on);
    void publish();
    void release();

    mpv_handle* m_handle = nullptr;
    std::shared_ptr<stream::GuardedStreamSource> m_streams;
    QByteArray m_url;
    StateListener m_listener;
    TeardownService m_teardown;
    PlaybackStateTracker m_tracker;
    PlaybackState m_published;
    std::atomic<bool> m_drainQueued = false;
    quint64 m_enrolment = 0;
    int64_t m_currentEntry = 0;
};

} // namespace player
