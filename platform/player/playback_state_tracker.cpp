/*
 * Turns the engine's separate reports into one PlaybackState. Lifecycle calls set a phase, the
 * pause and cache flags are kept aside, and updateStatus derives the status from the phase and
 * flags whenever one of them changes. Value reports such as position, duration and volume write
 * only their own field and leave the status alone. refused is handled as a file that ended in
 * failure.
 */
#include "platform/player/playback_state_tracker.h"

#include <algorithm>
#include <cmath>

namespace player {

void PlaybackStateTracker::loadStarted()
{
    m_phase = Phase::Loading;
    // A new load clears everything left from the previous stream; volume and mute stay as they
    // were.
    m_pausedForCache = false;
    m_state.position = 0.0;
    m_state.duration.reset();
    m_state.bufferingPercent = 0;
    m_state.seekable = false;
    m_state.errorText.clear();
    updateStatus();
}

void PlaybackStateTracker::fileLoaded()
{
    m_phase = Phase::Loaded;
    updateStatus();
}

void PlaybackStateTracker::fileEnded(EndReason reason, const QString& errorText)
{
    m_phase = Phase::Ended;
    m_endReason = reason;
    m_pausedForCache = false;
    // Error text is kept only on failure, so a later finish or stop clears an old error.
    m_state.errorText = reason == EndReason::Failed ? errorText : QString();
    // Stop rewinds the position to zero, while Finished and Failed keep the last position.
    if (reason == EndReason::Stopped)
        m_state.position = 0.0;
    updateStatus();
}

void PlaybackStateTracker::refused(const QString& errorText)
{
    fileEnded(EndReason::Failed, errorText);
}

void PlaybackStateTracker::pauseChanged(bool paused)
{
    m_paused = paused;
    updateStatus();
}

void PlaybackStateTracker::pausedForCacheChanged(bool waiting)
{
    m_pausedForCache = waiting;
    updateStatus();
}

void PlaybackStateTracker::bufferingPercentChanged(int percent)
{
    m_state.bufferingPercent = std::clamp(percent, 0, 100);
}

void PlaybackStateTracker::positionChanged(double seconds)
{
    if (std::isfinite(seconds))
        m_state.position = std::max(0.0, seconds);
}

void PlaybackStateTracker::durationChanged(std::optional<double> seconds)
{
    // Zero, negative, infinite or longer-than-a-week lengths become unknown; 3e6 seconds, about 35
    // days, is dropped.
    if (seconds && (!isRealTime(*seconds) || *seconds == 0.0))
        seconds.reset();
    m_state.duration = seconds;
}

void PlaybackStateTracker::volumeChanged(double volume)
{
    // 57.6 becomes 58 and 120 becomes 100.
    m_state.volume = static_cast<int>(std::lround(std::clamp(volume, 0.0, 100.0)));
}

void PlaybackStateTracker::mutedChanged(bool muted)
{
    m_state.muted = muted;
}

void PlaybackStateTracker::seekableChanged(bool seekable)
{
    m_state.seekable = seekable;
}

void PlaybackStateTracker::updateStatus()
{
    switch (m_phase) {
    case Phase::Idle:
        m_state.status = PlaybackStatus::Idle;
        break;
    case Phase::Loading:
        m_state.status = PlaybackStatus::Connecting;
        break;
    case Phase::Loaded:
        // Waiting on the cache outranks pause, so a paused stream that is also waiting shows
        // Buffering.
        m_state.status = m_pausedForCache ? PlaybackStatus::Buffering
            : m_paused                    ? PlaybackStatus::Paused
                                          : PlaybackStatus::Playing;
        break;
    case Phase::Ended:
        m_state.status = m_endReason == EndReason::Finished ? PlaybackStatus::Finished
            : m_endReason == EndReason::Stopped             ? PlaybackStatus::Stopped
                                                            : PlaybackStatus::Failed;
        break;
    }
}

} // namespace player
