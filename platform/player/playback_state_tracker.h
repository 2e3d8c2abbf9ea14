#pragma once

#include "platform/player/playback_state.h"

#include <optional>

namespace player {

enum class EndReason { Finished, Stopped, Failed };

// Turns the engine's events into the one state the control shows. Knows nothing of the engine's
// types, so the rules can be checked on their own.
class PlaybackStateTracker {
public:
    const PlaybackState& state() const { return m_state; }

    void loadStarted();
    void fileLoaded();
    void fileEnded(EndReason reason, const QString& errorText = {});
    void refused(const QString& errorText);
    void pauseChanged(bool paused);
    void pausedForCacheChanged(bool waiting);
    void bufferingPercentChanged(int percent);
    void positionChanged(double seconds);
    void durationChanged(std::optional<double> seconds);
    void volumeChanged(double volume);
    void mutedChanged(bool muted);
    void seekableChanged(bool seekable);

private:
    enum class Phase { Idle, Loading, Loaded, Ended };

    void updateStatus();

    Phase m_phase = Phase::Idle;
    EndReason m_endReason = EndReason::Finished;
    bool m_paused = false;
    bool m_pausedForCache = false;
    PlaybackState m_state;
};

} // namespace player
