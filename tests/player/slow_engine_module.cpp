// Stands in for the media engine module in the loader's tests: it takes seconds to load, as a
// module on a cold, busy disk might, and its engines play at once, with no network and no sound.
#include "platform/player/media_player_settings.h"
#include "platform/player/playback_engine.h"

#include <chrono>
#include <thread>

namespace {

// Longer than any stall the test allows the UI thread, so a load on that thread would show.
constexpr auto kLoadTime = std::chrono::seconds(2);

// Runs while the module loads, as the libraries of the real one do.
[[maybe_unused]] const bool kLoadedSlowly = [] {
    std::this_thread::sleep_for(kLoadTime);
    return true;
}();

class InstantEngine final : public player::PlaybackEngine {
public:
    InstantEngine(const player::MediaPlayerSettings& settings, StateListener listener)
        : m_listener(std::move(listener))
    {
        m_state.volume = settings.volume;
        m_state.muted = settings.mute;
    }

    const player::PlaybackState& state() const override { return m_state; }

    void play() override { publish(player::PlaybackStatus::Playing); }
    void pause() override { publish(player::PlaybackStatus::Paused); }
    void stop() override { publish(player::PlaybackStatus::Stopped); }
    void seek(double seconds) override { m_state.position = seconds; }
    void setVolume(int volume) override { m_state.volume = volume; }
    void setMuted(bool muted) override { m_state.muted = muted; }

private:
    void publish(player::PlaybackStatus status)
    {
        m_state.status = status;
        m_listener(m_state);
    }

    StateListener m_listener;
    player::PlaybackState m_state;
};

} // namespace

extern "C" Q_DECL_EXPORT player::PlaybackEngine* marvelune_create_playback_engine(
    const player::MediaPlayerSettings& settings, player::PlaybackEngine::StateListener listener,
    const player::TeardownService&)
{
    return new InstantEngine(settings, std::move(listener));
}
