#pragma once

#include "platform/player/media_player_settings.h"
#include "platform/player/playback_engine.h"

namespace player {

// Stands in for the engine while its module is still loading: the listener's requests change what
// the engine will start with, so it starts as asked once it is there. If the module cannot be
// loaded, it says why and requests change nothing any more.
class EngineStandIn final : public PlaybackEngine {
public:
    EngineStandIn(const MediaPlayerSettings& settings, StateListener listener);

    const PlaybackState& state() const override { return m_state; }

    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
    void setVolume(int volume) override;
    void setMuted(bool muted) override;

    // The stored settings as the listener's requests left them; autoStart says whether to play.
    const MediaPlayerSettings& settings() const { return m_settings; }
    void engineUnavailable(const QString& why);

private:
    template <class Change>
    void request(Change change);
    void update();

    MediaPlayerSettings m_settings;
    StateListener m_listener;
    QString m_unavailableBecause;
    PlaybackState m_state;
};

} // namespace player
